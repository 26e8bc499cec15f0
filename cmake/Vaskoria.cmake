# Build helpers shared by every folder.
#
# vaskoria_library(NAME DIR <folder> [QT] [DEPS ...] [SOURCES ...] [EXCLUDE ...])
#   One static library from every .cpp in <folder> (not recursive), or from the SOURCES named
#   there; EXCLUDE leaves the named files (without extension) to a library of their own. Files added to the
#   folder are picked up at the next build without touching any CMakeLists.txt.
#   QT enables automoc for Qt classes. The project's warnings are errors here.

set(VASKORIA_WARNINGS -Wall -Wextra -Werror)
# g++ 12 reports std::string concatenation in optimised builds as an overlapping memcpy
# (-Wrestrict false positive, fixed in g++ 13); it would stop the release build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND VASKORIA_WARNINGS -Wno-restrict)
endif()

function(vaskoria_warnings target)
    target_compile_options(${target} PRIVATE ${VASKORIA_WARNINGS})
endfunction()

# vaskoria_precompile(<target> [TESTS])
#   Compiles the standard library's and Qt's headers that most files include
#   (cmake/precompiled_headers.h, with TESTS GoogleTest too) once for the target rather than once
#   for each file: under the sanitizers a file spends seconds on them alone. Only with
#   VASKORIA_PRECOMPILE.
option(VASKORIA_PRECOMPILE "Precompile the common system headers of each library and test" OFF)
function(vaskoria_precompile target)
    cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
    if(NOT VASKORIA_PRECOMPILE)
        return()
    endif()
    set(headers ${PROJECT_SOURCE_DIR}/cmake/precompiled_headers.h)
    if(ARG_TESTS)
        list(APPEND headers <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# vaskoria_unity(<target> [LIBRARY] <sources>...)
#   Compiles the target's files in batches of VASKORIA_UNITY_BATCH, each batch as one file:
#   under the sanitizers most of a file's compile time goes to the same system headers and to
#   the same inline functions, emitted again in every file; in a batch, once. A test file goes
#   into a batch only when cmake/VaskoriaUnity.cmake lists it (VASKORIA_UNITY_FILES): a new
#   test file is compiled alone until it is listed there. A LIBRARY file goes into a batch
#   unless that file lists it among those compiled alone (VASKORIA_UNITY_ALONE).
#   -DVASKORIA_UNITY=OFF compiles file by file, which recompiles less while one file is
#   edited again and again.
option(VASKORIA_UNITY "Compile the libraries' and tests' files in batches (unity build)" ON)
set(VASKORIA_UNITY_BATCH 8 CACHE STRING "Files of one unity batch")
include(${CMAKE_CURRENT_LIST_DIR}/VaskoriaUnity.cmake)
function(vaskoria_unity target)
    cmake_parse_arguments(ARG "LIBRARY" "" "" ${ARGN})
    if(NOT VASKORIA_UNITY)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${VASKORIA_UNITY_BATCH})
    foreach(source ${ARG_UNPARSED_ARGUMENTS})
        file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${source})
        if(ARG_LIBRARY)
            if(path IN_LIST VASKORIA_UNITY_ALONE)
                set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        elseif(NOT path IN_LIST VASKORIA_UNITY_FILES)
            set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

function(vaskoria_library name)
    cmake_parse_arguments(ARG "QT" "DIR" "DEPS;SOURCES;EXCLUDE" ${ARGN})
    if(ARG_SOURCES)
        set(sources "")
        set(headers "")
        foreach(stem ${ARG_SOURCES})
            list(APPEND sources ${ARG_DIR}/${stem}.cpp)
            list(APPEND headers ${ARG_DIR}/${stem}.h)
        endforeach()
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
        file(GLOB headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
        foreach(stem ${ARG_EXCLUDE})
            list(REMOVE_ITEM sources ${ARG_DIR}/${stem}.cpp)
            list(REMOVE_ITEM headers ${ARG_DIR}/${stem}.h)
        endforeach()
    endif()
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources} ${headers})
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    vaskoria_warnings(${name})
    vaskoria_precompile(${name})
    vaskoria_unity(${name} LIBRARY ${sources})
    # The libraries without UI keep one name for one thing: a local that hides a member or
    # an outer local is an error there.
    if(ARG_DIR MATCHES "/core$")
        target_compile_options(${name} PRIVATE -Wshadow)
    endif()
endfunction()

# vaskoria_tests(DIR <folder> PREFIX <prefix> DEPS ...)
#   One test executable, <prefix>_tests, from every <name>_test.cpp in <folder> (recursive),
#   registered with CTest suite by suite (cmake/VaskoriaSuites.cmake): one process per test
#   suite rather than per test, since a sanitized test executable takes seconds to start. One
#   executable per folder keeps the link work small under the sanitizers; each test file keeps
#   its helpers in an anonymous namespace so that files of one folder can share the executable.
#   It links gtest_main and the test support library, without PIE: a position-independent
#   sanitized executable has millions of relocations to resolve at each start.
function(vaskoria_tests)
    cmake_parse_arguments(ARG "" "DIR;PREFIX" "DEPS" ${ARGN})
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${ARG_DIR}/*_test.cpp)
    if(NOT tests)
        return()
    endif()
    set(target ${ARG_PREFIX}_tests)
    add_executable(${target} ${tests})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
    target_link_options(${target} PRIVATE -no-pie)
    vaskoria_warnings(${target})
    vaskoria_precompile(${target} TESTS)
    vaskoria_unity(${target} ${tests})
    # Tests run in the build folder, the folder that the compiler cache makes __FILE__
    # relative to. End-to-end tests give each program a runtime folder of its own
    # (XDG_RUNTIME_DIR), where its shared blocks and window title live, so they run side by
    # side.
    set(environment
        "QT_QPA_PLATFORM=offscreen|LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp|VASKORIA_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
    set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TARGET=${target}"
            -D "OUTPUT=${suites_file}"
            -D "WORKING_DIR=${CMAKE_BINARY_DIR}"
            -D "ENVIRONMENT=${environment}"
            -P ${PROJECT_SOURCE_DIR}/cmake/VaskoriaSuites.cmake
        BYPRODUCTS ${suites_file}
        VERBATIM)
    # Until the executable is built its suites are unknown: one entry says so.
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
    file(WRITE "${include_file}"
        "if(EXISTS [==[${suites_file}]==])\n"
        "  include([==[${suites_file}]==])\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
