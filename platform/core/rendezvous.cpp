#include "platform/core/rendezvous.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vaskoria {

namespace {

constexpr std::string_view kCloseRequest = "close\n";

// A title may hold any character; the socket name carries it in hexadecimal.
std::filesystem::path socketPath(std::string_view title) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string name = "w-";
    for (unsigned char c : title) {
        name += digits[c >> 4];
        name += digits[c & 15];
    }
    return rendezvousDir() / name;
}

bool fillAddress(const std::filesystem::path& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// A private folder of this user: created 0700, refused when someone else owns it or others
// may write into it.
bool privateFolderReady(const std::filesystem::path& dir) {
    ::mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

int connectTo(std::string_view title) {
    sockaddr_un addr;
    if (!fillAddress(socketPath(title), addr)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool peerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == ::getuid();
}

}  // namespace

std::filesystem::path rendezvousDir() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return std::filesystem::path(runtime) / "vaskoria";
    return std::filesystem::path("/tmp") / ("vaskoria-" + std::to_string(::getuid()));
}

WindowRendezvous::~WindowRendezvous() {
    unregister();
}

bool WindowRendezvous::registerTitle(std::string_view title, Handler handler) {
    unregister();
    const auto dir = rendezvousDir();
    if (!privateFolderReady(dir)) return false;
    const auto path = socketPath(title);
    if (const int live = connectTo(title); live >= 0) {
        ::close(live);
        return false;  // another running program carries this title
    }
    ::unlink(path.c_str());  // left by a program that did not end cleanly
    sockaddr_un addr;
    if (!fillAddress(path, addr)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    handler_ = std::move(handler);
    return true;
}

void WindowRendezvous::unregister() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(path_.c_str());
    fd_ = -1;
    path_.clear();
}

void WindowRendezvous::handlePending() {
    while (fd_ >= 0) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        bool close = false;
        if (peerIsSameUser(client)) {
            // A client writes its request right after connecting; wait briefly for it.
            pollfd p{client, POLLIN, 0};
            char buffer[16] = {};
            if (::poll(&p, 1, 200) > 0) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer - 1, 0);
                close = n > 0 && std::string_view(buffer, static_cast<size_t>(n)) == kCloseRequest;
            }
        }
        ::close(client);
        if (close && handler_) handler_(Request::Close);
    }
}

bool findWindow(std::string_view title) {
    const int fd = connectTo(title);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool askToClose(std::string_view title) {
    const int fd = connectTo(title);
    if (fd < 0) return false;
    const ssize_t n = ::send(fd, kCloseRequest.data(), kCloseRequest.size(), MSG_NOSIGNAL);
    ::close(fd);
    return n == static_cast<ssize_t>(kCloseRequest.size());
}

}  // namespace vaskoria
