#pragma once
// The window-title rendezvous: a running program registers its main window's title in the
// user's runtime folder, and another process of the same user finds it by that title and asks
// it to close (which runs the program's normal close). Each title is a local socket in a
// private folder ($XDG_RUNTIME_DIR/vaskoria, else /tmp/vaskoria-<uid>, mode 0700); only
// processes of the same user are listened to, and a client speaks only to a server of its own
// user in such a folder.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vaskoria {

// The private folder of the rendezvous sockets (created on demand by the server).
std::filesystem::path rendezvousDir();

// Starts of the program carrying a title take turns among processes: a starter holds this lock
// from its look for the running program until the program it started is found by its title.
// It is an exclusive flock of "s-<title>" in the private folder, so it ends with its holder.
// Threads of one process share nothing here: each object locks through its own descriptor.
class StartLock {
  public:
    explicit StartLock(std::string_view title);
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;
    ~StartLock();
    // Does not wait: false while another holder has it. Without a private folder to lock in,
    // starts cannot be ordered and this answers true.
    bool tryLock();
    void unlock();

  private:
    std::string title_;
    int fd_ = -1;
};

// The server side, owned by the program whose window carries the title. It never blocks: the
// GUI watches fd() and calls handlePending() when it is readable. fd() becomes readable for a
// new client and for bytes from any client already accepted, so a client that connects and
// stays silent holds nothing up, and a request that arrives in pieces is put together.
class WindowRendezvous {
  public:
    enum class Request { Close };
    using Handler = std::function<void(Request)>;

    WindowRendezvous() = default;
    WindowRendezvous(const WindowRendezvous&) = delete;
    WindowRendezvous& operator=(const WindowRendezvous&) = delete;
    ~WindowRendezvous();

    // Registers `title`. Fails when another live program has registered the same title (a
    // socket left by a crashed program is replaced).
    bool registerTitle(std::string_view title, Handler handler);
    void unregister();
    bool registered() const { return listenFd_ >= 0; }
    int fd() const { return pollFd_; }

    // Accepts waiting clients, reads what they have sent so far and runs the handler for each
    // complete request.
    void handlePending();

    // At most this many clients are kept waiting for their request; the longest waiting one
    // is let go for a newer one.
    static constexpr std::size_t kMaxClients = 8;

  private:
    struct Client {
        int fd;
        std::string received;
    };
    void accept();
    // Reads from the client; true when it is done with (request handled, closed or refused).
    bool serve(Client& client, bool& closeRequested);
    void drop(std::size_t index);

    int listenFd_ = -1;
    int pollFd_ = -1;  // epoll set of the listening socket and the accepted clients
    std::vector<Client> clients_;
    std::filesystem::path path_;
    Handler handler_;
};

// Client side: is a program with this window title running?
bool findWindow(std::string_view title);
// Asks the program with this window title to close; true when the request was delivered.
bool askToClose(std::string_view title);

}  // namespace vaskoria
