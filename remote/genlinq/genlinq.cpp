// The exported functions of Genlinq. The block is opened when the library is loaded and
// released when it is unloaded; nothing but these functions leaves the library (genlinq.map).

#include "remote/genlinq/genlinq.h"

#include "remote/core/genvoi_block.h"
#include "remote/core/remote_library.h"

namespace {

using vaskoria::GenLibrary;
using vaskoria::GenRemote;

int anchor;  // an address inside this library, to find its folder

GenLibrary library(vaskoria::TGenvoiLinkBlock::kName, GenRemote::Partner::ExternalGenerator,
                   vaskoria::folderOfObjectAt(&anchor), vaskoria::standardErrorReport("Genlinq"));

// No exception may cross into a C caller.
template <typename F>
auto guarded(F&& call) noexcept -> decltype(call()) {
    try {
        return call();
    } catch (...) {
        return {};
    }
}

}  // namespace

// The library is built with hidden symbols; these are the ones it exports.
#pragma GCC visibility push(default)
extern "C" {

bool GenReady(void) {
    return guarded([] { return library.remote.GenReady(); });
}

bool SetLibWave(float frequency, float amplitude, float offset, int32_t passThrough,
                const char* name) {
    return guarded(
        [&] { return library.remote.SetLibWave(frequency, amplitude, offset, passThrough, name); });
}

bool SetSweep(float start, float stop, float amplitude, float offset, float time,
              int32_t passThrough) {
    return guarded(
        [&] { return library.remote.SetSweep(start, stop, amplitude, offset, time, passThrough); });
}

bool SetGen(int32_t waveform, float frequency, float amplitude, float offset) {
    return guarded([&] { return library.remote.SetGen(waveform, frequency, amplitude, offset); });
}

int32_t GenStatus(void) {
    return guarded([] { return library.remote.GenStatus(); });
}

bool LogSweep(int32_t logarithmic) {
    return guarded([&] { return library.remote.LogSweep(logarithmic); });
}

bool AttOn(int32_t on) {
    return guarded([&] { return library.remote.AttOn(on); });
}

bool ShowGen(int32_t show) {
    return guarded([&] { return library.remote.ShowGen(show); });
}

bool CloseGen(void) {
    return guarded([] { return library.remote.CloseGen(); });
}

bool OpenGen(void) {
    return guarded([] { return library.remote.OpenGen(); });
}

bool StopGen(void) {
    return guarded([] { return library.remote.StopGen(); });
}

bool StartGen(void) {
    return guarded([] { return library.remote.StartGen(); });
}

}  // extern "C"
#pragma GCC visibility pop
