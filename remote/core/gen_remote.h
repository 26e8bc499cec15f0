#pragma once
// The client side of the two generator blocks: the suite's generator panel through
// "ShareGenvoData" and the separate generator program through "ShareGenvoiData". Values cross
// as x 1000 words. Every group of words is written in increasing order, and a group of new
// settings is written before words 1..4, which the partner acts on, with the mark 67 in word 5
// last: a partner that polls between two writes never pairs new settings with an old name or
// old sweep words.

#include <atomic>
#include <cstdint>

#include "remote/core/library_block.h"
#include "remote/core/link_words.h"
#include "remote/core/program_presence.h"

namespace vaskoria {

class GenRemote {
  public:
    enum class Partner {
        SuitePanel,         // "ShareGenvoData": the generator panel of a running suite build
        ExternalGenerator,  // "ShareGenvoiData": the generator program, opened by OpenGen
    };

    // `words` is null when the block could not be opened: every call then does nothing and
    // answers false (GenStatus 0). `presence` is used by the external generator only.
    GenRemote(LinkWords* words, Partner partner, ProgramPresence* presence, LibraryReport report);

    // The settings calls answer true when they wrote their words. For the external generator
    // they write nothing (false) until OpenGen.
    bool SetGen(int32_t waveform, float frequency, float amplitude, float offset);
    // `passThrough` reaches the external generator in word 22; the suite gets 0.
    bool SetSweep(float start, float stop, float amplitude, float offset, float time,
                  int32_t passThrough);
    // The name is cut to 50 characters; a null name is an empty one. `passThrough` reaches the
    // external generator in word 23.
    bool SetLibWave(float frequency, float amplitude, float offset, int32_t passThrough,
                    const char* name);
    bool StartGen();
    bool StopGen();

    // True when the partner has marked the block ready (56).
    bool GenReady() const;
    // 1 ready (56), -1 (57), -2 (58), 0 otherwise.
    int32_t GenStatus() const;

    // External generator only.
    // Finds the generator program or starts it (clearing words 0..54 first); true when it runs
    // or was started. The calls that need OpenGen work from here on either way.
    bool OpenGen();
    bool CloseGen();
    bool ShowGen(int32_t show);
    bool AttOn(int32_t on);
    bool LogSweep(int32_t logarithmic);

    bool Opened() const { return opened_.load(); }

  private:
    bool writable() const;
    bool external() const { return partner_ == Partner::ExternalGenerator; }
    void writeGroup(std::size_t first, std::initializer_list<int32_t> values);
    void writeSettings(int32_t function, float frequency, float amplitude, float offset);
    void writeName(const char* name);
    bool control(int32_t code, bool clearHandshake);

    LinkWords* words_;
    Partner partner_;
    ProgramPresence* presence_;
    LibraryReport report_;
    std::atomic<bool> opened_{false};
};

}  // namespace vaskoria
