#pragma once
// A named block of memory shared with other processes of the same user: the mailbox through
// which other programs drive the oscilloscope and read its captures. The block is an array of
// signed 32-bit little-endian words; each word is read and written whole, as an aligned atomic,
// because the peers touch the same words without any lock.
//
// Whichever process asks first creates the block (zero-filled, private to the user); later ones
// receive the existing block. The block outlives the processes that use it, so a server that
// opens it must clear the words that would otherwise replay a dead client's request.
//
// Where the blocks live: a block is the file of its exact name in the user's runtime folder
// ($XDG_RUNTIME_DIR, used only when it is an absolute path to a folder of this user that no one
// else may enter), mapped shared. Without such a folder it is the shared-memory object
// "/<name>.<uid>". Either way no other user can create, pre-empt or read a block, and a process
// given a runtime folder of its own (a test, a second checkout) meets only the blocks there.
//
// Another process of the same user can still shrink a block under us; touching a word past the
// new end would end the program with a bus error. Users of a block call holdsSize() before each
// round of use.

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vaskoria {

// The one error the shared blocks raise: the block could not be created, opened or mapped.
class SharedBlockError : public std::runtime_error {
  public:
    SharedBlockError() : std::runtime_error(kMessage) {}
    static constexpr const char* kMessage = "Error creating memory mapped file";
};

class SharedBlock {
  public:
    // Creates the block `name` (no leading "/") with `bytes` bytes, or opens it when it exists,
    // and maps it whole for reading and writing. Throws SharedBlockError when the block cannot
    // be created or mapped, or when an existing block belongs to another user or is too small
    // to hold `bytes` and cannot be grown.
    static std::unique_ptr<SharedBlock> openOrCreate(std::string_view name, std::size_t bytes);

    // Removes the name (tests only: the program leaves its blocks in place for its peers).
    static void unlink(std::string_view name);

    // Where the block `name` lives under the rule above: the file in the runtime folder, or
    // the shared-memory object name "/<name>.<uid>".
    static std::string location(std::string_view name);

    ~SharedBlock();
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    const std::string& name() const { return name_; }
    std::size_t sizeBytes() const { return bytes_; }
    std::size_t wordCount() const { return bytes_ / 4; }
    // True when this process created the block (it started zero-filled).
    bool created() const { return created_; }

    // True when the block still holds all its bytes. A block shrunk by another process is
    // grown back (the lost words read 0); false when that fails, and then no word may be
    // touched until it holds again.
    bool holdsSize();
    // holdsSize() for a server: on the first failure it reports on the error output that the
    // block is no longer served, and from then on it stays false.
    bool servable();

    // Word `index` (checked: an index beyond the block throws std::out_of_range).
    int32_t word(std::size_t index) const { return fromLittle(ref(index).load()); }
    void setWord(std::size_t index, int32_t value) { ref(index).store(toLittle(value)); }
    // Stores `value` and returns the word it replaced, in one indivisible step.
    int32_t exchangeWord(std::size_t index, int32_t value) {
        return fromLittle(ref(index).exchange(toLittle(value)));
    }
    // Stores consecutive words from `first` on, each whole but without ordering among them:
    // for bulk data that a later setWord (a flag) publishes to the peers.
    void storeWords(std::size_t first, std::span<const int32_t> values) {
        if (first > wordCount() || values.size() > wordCount() - first)
            throw std::out_of_range("shared block word range");
        for (std::size_t i = 0; i < values.size(); ++i)
            std::atomic_ref<int32_t>(words_[first + i])
                .store(toLittle(values[i]), std::memory_order_relaxed);
    }
    // Stores `desired` only while the word still holds `expected`, in one indivisible step.
    // On failure `expected` receives the word's present value.
    bool compareExchangeWord(std::size_t index, int32_t& expected, int32_t desired) {
        int32_t raw = toLittle(expected);
        const bool done = ref(index).compare_exchange_strong(raw, toLittle(desired));
        expected = fromLittle(raw);
        return done;
    }

    // An exclusive lock that the block's clients take around one exchange with its server, so
    // that two clients never mix their words. It is a lock of this process's descriptor of
    // the block (flock): other processes are excluded, threads of this process are not (they
    // share the descriptor and exclude each other themselves), and it ends with the process.
    // tryLockClients() does not wait: false while another process holds the lock.
    bool tryLockClients();
    void unlockClients();

  private:
    SharedBlock(std::string name, std::size_t bytes, void* view, int fd, bool created);

    std::atomic_ref<int32_t> ref(std::size_t index) const;

    static constexpr int32_t swapBytes(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        return static_cast<int32_t>((u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) |
                                    (u << 24));
    }
    static constexpr int32_t toLittle(int32_t v) {
        return std::endian::native == std::endian::little ? v : swapBytes(v);
    }
    static constexpr int32_t fromLittle(int32_t v) { return toLittle(v); }

    static_assert(std::atomic_ref<int32_t>::is_always_lock_free,
                  "shared words must be lock-free atomics to work across processes");

    std::string name_;
    std::size_t bytes_;
    int32_t* words_;
    int fd_;  // kept open to watch and restore the block's size
    bool lost_ = false;
    bool created_;
};

}  // namespace vaskoria
