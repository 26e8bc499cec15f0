#pragma once
// A block of words that records every write in order, and can run a stand-in for the program
// on the other side after each write (to see what a poll between two writes would find).

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "remote/core/link_words.h"

namespace vaskoria::testing {

class RecordingWords final : public LinkWords {
  public:
    explicit RecordingWords(std::size_t count) : words_(count, 0) {}

    std::vector<std::pair<std::size_t, int32_t>> writes;
    std::function<void()> afterWrite;

    std::size_t wordCount() const override { return words_.size(); }
    int32_t word(std::size_t index) const override { return words_.at(index); }
    void setWord(std::size_t index, int32_t value) override {
        words_.at(index) = value;
        writes.emplace_back(index, value);
        if (afterWrite) afterWrite();
    }
    bool compareExchangeWord(std::size_t index, int32_t& expected, int32_t desired) override {
        if (words_.at(index) != expected) {
            expected = words_.at(index);
            return false;
        }
        setWord(index, desired);
        return true;
    }

    // Sets a word as the program would, without recording it.
    void serverSets(std::size_t index, int32_t value) { words_.at(index) = value; }

    // Where in the write log `index` was last written; -1 when never.
    long lastWriteOf(std::size_t index) const {
        for (long i = static_cast<long>(writes.size()) - 1; i >= 0; --i)
            if (writes[static_cast<std::size_t>(i)].first == index) return i;
        return -1;
    }
    std::vector<std::size_t> writtenIndexes() const {
        std::vector<std::size_t> indexes;
        for (const auto& w : writes) indexes.push_back(w.first);
        return indexes;
    }

  private:
    std::vector<int32_t> words_;
};

}  // namespace vaskoria::testing
