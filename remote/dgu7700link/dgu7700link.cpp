// The exported functions of DGU7700Link. The block is opened when the library is loaded and
// released when it is unloaded; nothing but these functions leaves the library
// (dgu7700link.map).

#include "remote/dgu7700link/dgu7700link.h"

#include "remote/core/remote_library.h"

namespace {

using vaskoria::GenLibrary;
using vaskoria::GenRemote;

int anchor;  // an address inside this library, to find its folder

GenLibrary library(vaskoria::TGenLinkBlock::kName, GenRemote::Partner::SuitePanel,
                   vaskoria::folderOfObjectAt(&anchor),
                   vaskoria::standardErrorReport("DGU7700Link"));

// No exception may cross into a C caller.
template <typename F>
bool guarded(F&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return false;
    }
}

}  // namespace

// The library is built with hidden symbols; these are the ones it exports.
#pragma GCC visibility push(default)
extern "C" {

bool GenReady(void) {
    return guarded([] { return library.remote.GenReady(); });
}

bool SetLibWave(float frequency, float amplitude, float offset, const char* name) {
    return guarded(
        [&] { return library.remote.SetLibWave(frequency, amplitude, offset, 0, name); });
}

bool SetSweep(float start, float stop, float amplitude, float offset, float time) {
    return guarded(
        [&] { return library.remote.SetSweep(start, stop, amplitude, offset, time, 0); });
}

bool SetGen(int32_t waveform, float frequency, float amplitude, float offset) {
    return guarded([&] { return library.remote.SetGen(waveform, frequency, amplitude, offset); });
}

bool StopGen(void) {
    return guarded([] { return library.remote.StopGen(); });
}

bool StartGen(void) {
    return guarded([] { return library.remote.StartGen(); });
}

}  // extern "C"
#pragma GCC visibility pop
