// Fuzz target of the recorder data-file reader and pager: the input's first byte picks the
// file profile and the page steps, the rest is the file. Build:
//   clang++ -std=c++20 -fsanitize=fuzzer,address,undefined -I. fuzz/recorder_data_file_fuzz.cpp \
//       recorder/core/*.cpp platform/core/numeric.cpp -o recorder_data_file_fuzz

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "recorder/core/recorder_file.h"

namespace {

using namespace vaskoria::recorder;

// One in-memory file for all runs, reached by its /proc path.
int memoryFile() {
    static const int fd = ::memfd_create("recorder-fuzz", MFD_CLOEXEC);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const RecorderFileProfile* profiles[] = {&masterRecorderProfile(), &dq730RecorderProfile(),
                                             &dq710RecorderProfile(), &loggerRecorderProfile()};
    const RecorderFileProfile& profile = *profiles[data[0] % 4];
    const uint8_t steps = data[0] >> 2;
    const int fd = memoryFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0) return 0;
    if (size > 1 && ::pwrite(fd, data + 1, size - 1, 0) != static_cast<ssize_t>(size - 1)) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    auto result = RecorderDataFile::read(profile, path);
    auto* read = std::get_if<RecorderFileRead>(&result);
    if (read == nullptr) return 0;
    int64_t position = read->page.position;
    for (int i = 0; i < 6; ++i) {
        auto page =
            (steps >> i) & 1 ? read->file->previousPage(position) : read->file->nextPage(position);
        if (auto* shown = std::get_if<RecorderPage>(&page)) position = shown->position;
    }
    return 0;
}
