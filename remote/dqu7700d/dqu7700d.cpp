// The exported functions of DQU7700D. The block is opened when the library is loaded and
// released when it is unloaded; nothing but these functions leaves the library (dqu7700d.map).

#include "remote/dqu7700d/dqu7700d.h"

#include "remote/core/remote_library.h"

namespace {

using vaskoria::ScopeLibrary;
using Cmd = vaskoria::TScopeLinkBlock::Cmd;

int anchor;  // an address inside this library, to find its folder

ScopeLibrary library(vaskoria::dqu7700Profile(), vaskoria::TScopeLinkBlock::kName,
                     vaskoria::folderOfObjectAt(&anchor),
                     vaskoria::standardErrorReport("DQU7700D"));

// No exception may cross into a C caller.
template <typename F>
bool guarded(F&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return false;
    }
}

bool send(int32_t code, int32_t argument) {
    return guarded([&] { return library.remote.command(code, argument); });
}

bool sendBoolean(int32_t code, int32_t argument) {
    return guarded([&] { return library.remote.booleanCommand(code, argument); });
}

}  // namespace

// The library is built with hidden symbols; these are the ones it exports.
#pragma GCC visibility push(default)
extern "C" {

bool Voltage1(int32_t index) {
    return send(Cmd::kCh1VoltsDiv, index);
}
bool Voltage2(int32_t index) {
    return send(Cmd::kCh2VoltsDiv, index);
}
bool Time(int32_t index) {
    return send(Cmd::kTimeDiv, index);
}
bool RunOn(int32_t down) {
    return sendBoolean(Cmd::kRun, down);
}
bool SingleOn(int32_t down) {
    return sendBoolean(Cmd::kSingle, down);
}
bool YPosition1(int32_t position) {
    return send(Cmd::kCh1Position, position);
}
bool YPosition2(int32_t position) {
    return send(Cmd::kCh2Position, position);
}
bool TrgOn(int32_t on) {
    return sendBoolean(Cmd::kTriggerOnOff, on);
}
bool TrgLevel(int32_t level) {
    return send(Cmd::kTriggerLevel, level);
}
bool TrgSource(int32_t source) {
    return send(Cmd::kTriggerSource, source);
}
bool TrgEdge(int32_t rising) {
    return send(Cmd::kTriggerEdge, rising);
}
bool Coupling1(int32_t coupling) {
    return send(Cmd::kCh1Coupling, coupling);
}
bool Coupling2(int32_t coupling) {
    return send(Cmd::kCh2Coupling, coupling);
}
bool Show_DQU7700(int32_t show) {
    return sendBoolean(Cmd::kShow, show);
}

bool Start_DQU7700(void) {
    return guarded([] { return library.remote.Start_DQU7700(); });
}

bool Stop_DQU7700(void) {
    return guarded([] { return library.remote.Stop_DQU7700(); });
}

bool GetSettings(int32_t* settings) {
    return guarded([&] { return library.remote.GetSettings(settings); });
}

}  // extern "C"
#pragma GCC visibility pop
