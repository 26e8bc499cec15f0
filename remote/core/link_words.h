#pragma once
// The words of a shared block as a remote-control library writes and reads them. The libraries
// speak to SharedBlock through this seam so that the order of their writes, which is the only
// synchronisation with the program on the other side, can be checked word by word.

#include <cstddef>
#include <cstdint>

#include "platform/core/shared_block.h"

namespace vaskoria {

class LinkWords {
  public:
    virtual ~LinkWords() = default;
    virtual std::size_t wordCount() const = 0;
    virtual int32_t word(std::size_t index) const = 0;
    virtual void setWord(std::size_t index, int32_t value) = 0;
    // Stores `desired` only while the word holds `expected`; on failure `expected` receives the
    // word's present value.
    virtual bool compareExchangeWord(std::size_t index, int32_t& expected, int32_t desired) = 0;
    // The block's lock among the clients of other processes (SharedBlock::tryLockClients);
    // words without a block to lock have no other clients.
    virtual bool tryLockClients() { return true; }
    virtual void unlockClients() {}
};

class SharedBlockWords final : public LinkWords {
  public:
    explicit SharedBlockWords(SharedBlock& block) : block_(block) {}
    std::size_t wordCount() const override { return block_.wordCount(); }
    int32_t word(std::size_t index) const override { return block_.word(index); }
    void setWord(std::size_t index, int32_t value) override { block_.setWord(index, value); }
    bool compareExchangeWord(std::size_t index, int32_t& expected, int32_t desired) override {
        return block_.compareExchangeWord(index, expected, desired);
    }
    bool tryLockClients() override { return block_.tryLockClients(); }
    void unlockClients() override { block_.unlockClients(); }

  private:
    SharedBlock& block_;
};

}  // namespace vaskoria
