// A settings snapshot as the recall reads it: any text parses, every key read gives a value
// or nothing, reals parse to finite numbers, and a write keeps every key it did not touch.
// After any run of writes, also of names that read otherwise than they are given (blanks, a
// comment or section mark, an equals sign, case), every read answers as a read of the text
// written does.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/ini_text.h"
#include "engine/core/settings_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IniText ini(text);
    constexpr std::string_view keys[][2] = {{"Delay", "Holdoff"},    {"CH1", "Position"},
                                            {"Time", "1ms"},         {"Signal", "Frequency"},
                                            {"Signal", "Amplitude"}, {"Persistence", "Duration2"},
                                            {"Device", "FFT"}};
    std::string before[std::size(keys)];
    for (size_t i = 0; i < std::size(keys); ++i) {
        const auto value = ini.get(keys[i][0], keys[i][1]);
        before[i] = value.value_or("<none>");
        if (value)
            if (const auto real = parseSnapshotReal(*value); real && !std::isfinite(*real))
                std::abort();
    }
    ini.set("Trigger", "Position", "128");
    IniText again(ini.text());
    if (again.get("Trigger", "Position") != "128") std::abort();
    for (size_t i = 0; i < std::size(keys); ++i)
        if (again.get(keys[i][0], keys[i][1]).value_or("<none>") != before[i]) std::abort();

    constexpr std::string_view names[] = {"Trigger", "trigger", "CH1",      "Time",
                                          "1ms",     "Signal",  "Position", " Position",
                                          "[Time]",  "x=y",     ";c",       ""};
    constexpr size_t count = std::size(names);
    for (size_t i = 0; i + 2 < size && i < 36; i += 3)
        again.set(names[data[i] % count], names[data[i + 1] % count], std::to_string(data[i + 2]));
    const IniText written(again.text());
    for (std::string_view section : names)
        for (std::string_view key : names)
            if (again.get(section, key) != written.get(section, key)) std::abort();
    return 0;
}
