// "Oskira.ini" through the launcher's creation: whatever the file holds, the choice names
// known instruments, the address shows as three or four digits, and saving it names at most a
// suite program and the recorder program.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_file.h"
#include "launcher/core/launcher_files.h"
#include "launcher/core/launcher_model.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    const auto& path = fuzz::writeInput(kScopeSettings, data, size);
    const LauncherChoice c = readStoredChoice(path.parent_path());
    check(c.HW_DSO == 0 || c.HW_DSO == 7700 || c.HW_DSO == 730 || c.HW_DSO == 710 ||
          c.HW_DSO == 4460);
    check(c.USB_Recorder >= 0 && c.USB_Recorder <= 2);
    check(c.LPT4 >= 0 && c.LPT4 <= 0xFFFF);
    check(c.LPT_Port >= 1 && c.LPT_Port <= 4);
    LauncherModel model;
    model.create(c);
    const auto text = model.addressText();
    check(text.size() == 3 || text.size() == 4);
    const auto plan = saveStep(model.choice(), "/opt/suite");
    check(plan.programs.size() <= 2);
    return 0;
}
