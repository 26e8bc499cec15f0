#pragma once
// The window-title rendezvous: a running program registers its main window's title in the
// user's runtime folder, and another process of the same user finds it by that title and asks
// it to close (which runs the program's normal close). Each title is a local socket in a
// private folder ($XDG_RUNTIME_DIR/vaskoria, else /tmp/vaskoria-<uid>, mode 0700); only
// processes of the same user are listened to.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vaskoria {

// The private folder of the rendezvous sockets (created on demand by the server).
std::filesystem::path rendezvousDir();

// The server side, owned by the program whose window carries the title. It never blocks: the
// GUI watches fd() and calls handlePending() when it is readable.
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
    bool registered() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Accepts waiting clients and runs the handler for each request they send.
    void handlePending();

  private:
    int fd_ = -1;
    std::filesystem::path path_;
    Handler handler_;
};

// Client side: is a program with this window title running?
bool findWindow(std::string_view title);
// Asks the program with this window title to close; true when the request was delivered.
bool askToClose(std::string_view title);

}  // namespace vaskoria
