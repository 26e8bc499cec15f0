# Files compiled alone in a unity build (vaskoria_unity in cmake/Vaskoria.cmake), by path from
# the top folder. Each names a helper as another file of its target does (a `Rig`, a
# `waitFor`, a `Block`), or opens a namespace (`using namespace`, a nested `testing`) that
# would change what the names of the files after it mean. A batch holds any files of the
# target, so every file not listed here must fit beside every other: a new file that does not
# is listed here.
set(VASKORIA_UNITY_ALONE
    tests/display/screen_markers_test.cpp
    tests/display/small_screen_display_test.cpp
    tests/display/small_screen_render_test.cpp
    tests/display/waveform_measurements_test.cpp
    tests/dq710/dq710_lifecycle_test.cpp
    tests/dq710/dq710_link_test.cpp
    tests/dq710/dq710_lpt_build_test.cpp
    tests/dq710/dq710_recorder_source_test.cpp
    tests/dq730/dq730_lifecycle_test.cpp
    tests/dq730/dq730_recorder_test.cpp
    tests/dq730/dq730_scope_device_test.cpp
    tests/dq730/dq730_transport_test.cpp
    tests/e2e/dq730_test.cpp
    tests/e2e/dq730dg_test.cpp
    tests/e2e/dqu7700dg_lifecycle_test.cpp
    tests/e2e/dqu7700dg_stored_values_test.cpp
    tests/e2e/remote_libraries_test.cpp
    tests/engine/calibration_test.cpp
    tests/engine/file_bytes_test.cpp
    tests/engine/front_panel_scope_link_test.cpp
    tests/engine/front_panel_timebase_test.cpp
    tests/engine/gen_link_server_test.cpp
    tests/engine/main_settings_test.cpp
    tests/engine/model_profile_test.cpp
    tests/engine/program_windows_test.cpp
    tests/engine/remote_control_window_test.cpp
    tests/engine/scope_device_test.cpp
    tests/engine/scope_link_server_test.cpp
    tests/generator/bode_file_test.cpp
    tests/generator/bode_sweep_test.cpp
    tests/generator/dq710_bode_test.cpp
    tests/generator/generator_panel_test.cpp
    tests/generator/generator_port_discovery_test.cpp
    tests/generator/sequencer_window_test.cpp
    tests/launcher/save_step_test.cpp
    tests/platform/ini_file_test.cpp
    tests/recorder/dq710_recorder_engine_test.cpp
    tests/recorder/recorder_controls_test.cpp
    tests/recorder/recorder_engine_test.cpp
    tests/recorder/recorder_file_test.cpp
    tests/remote/scope_remote_test.cpp
)
