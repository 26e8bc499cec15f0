/*
 * Lets processes of one user find each other by window title through Unix sockets in a private
 * folder. The server side binds a socket named after the title and watches it and its clients
 * through one epoll set; handlePending then accepts, reads and finally calls the handler. The
 * client side connects, and either hangs up at once to test for presence or sends a single close
 * line first. Both sides check the peer's user id. StartLock uses the same folder but works apart
 * from the sockets, through a lock file.
 */
#include "platform/core/rendezvous.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace vaskoria {

namespace {

constexpr std::string_view kCloseRequest = "close\n";

// A title may hold any character; the socket name carries it in hexadecimal.
std::filesystem::path pathFor(std::string_view prefix, std::string_view title) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string name(prefix);
    // Two digits per byte: "A/b" becomes "412f62". A slash thus cannot lead out of the folder, and
    // different titles never share a name.
    for (unsigned char c : title) {
        name += digits[c >> 4];
        name += digits[c & 15];
    }
    return rendezvousDir() / name;
}

std::filesystem::path socketPath(std::string_view title) {
    return pathFor("w-", title);
}

bool fillAddress(const std::filesystem::path& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The terminating zero must fit as well. A path that is too long is refused, since a shortened
    // one could match another title.
    if (text.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// This user's private folder: owned by the user and closed to everyone else, never a symlink.
bool privateFolder(const std::filesystem::path& dir) {
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The server creates the folder (0700) when it is missing.
bool privateFolderReady(const std::filesystem::path& dir) {
    ::mkdir(dir.c_str(), 0700);
    // The result of mkdir is not looked at, because it also fails when the folder already exists;
    // this check decides in both cases.
    return privateFolder(dir);
}

bool peerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == ::getuid();
}

// A client connects only inside the private folder and only to a server of its own user.
int connectTo(std::string_view title) {
    if (!privateFolder(rendezvousDir())) return -1;
    sockaddr_un addr;
    if (!fillAddress(socketPath(title), addr)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        !peerIsSameUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::filesystem::path rendezvousDir() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return std::filesystem::path(runtime) / "vaskoria";
    return std::filesystem::path("/tmp") / ("vaskoria-" + std::to_string(::getuid()));
}

StartLock::StartLock(std::string_view title) : title_(title) {}

StartLock::~StartLock() {
    unlock();
}

// The descriptor stays open after a refused attempt, so the next try only repeats the flock. True
// does not prove that the lock is held: it is also the answer when the lock file cannot be opened.
bool StartLock::tryLock() {
    if (fd_ < 0) {
        if (!privateFolderReady(rendezvousDir())) return true;
        const auto path = pathFor("s-", title_);
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) return true;
    }
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        return true;  // the lock cannot be taken at all: starts go unordered
    }
    return true;
}

// The file itself stays in the folder. If it were removed, one process could hold the lock on the
// removed file while another locks a new file of the same name.
void StartLock::unlock() {
    if (fd_ < 0) return;
    ::close(fd_);  // releases the lock
    fd_ = -1;
}

WindowRendezvous::~WindowRendezvous() {
    unregister();
}

bool WindowRendezvous::registerTitle(std::string_view title, Handler handler) {
    // An earlier registration of this object goes first; with the same title, the connection test
    // below would find it and refuse. A failed call therefore leaves the object unregistered.
    unregister();
    const auto dir = rendezvousDir();
    if (!privateFolderReady(dir)) return false;
    const auto path = socketPath(title);
    // A listening socket takes the connection in its queue even while its program is busy, whereas
    // a leftover socket file refuses it. This test must come before the unlink, which would
    // otherwise cut off a live program.
    if (const int live = connectTo(title); live >= 0) {
        ::close(live);
        return false;  // another running program carries this title
    }
    ::unlink(path.c_str());  // left by a program that did not end cleanly
    sockaddr_un addr;
    if (!fillAddress(path, addr)) return false;
    // Non-blocking, so that the loop in accept() ends once the queue is empty.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    const int poll = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    if (poll < 0 || ::epoll_ctl(poll, EPOLL_CTL_ADD, fd, &ev) != 0) {
        if (poll >= 0) ::close(poll);
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    // The members are set only after every step has worked, so the failure paths above clean up
    // their local descriptors alone.
    listenFd_ = fd;
    pollFd_ = poll;
    path_ = path;
    handler_ = std::move(handler);
    return true;
}

void WindowRendezvous::unregister() {
    // The listening descriptor alone marks a registration, which makes repeated calls harmless.
    // The clients go before the epoll set is closed because drop() still uses it.
    if (listenFd_ < 0) return;
    while (!clients_.empty()) drop(clients_.size() - 1);
    ::close(pollFd_);
    ::close(listenFd_);
    ::unlink(path_.c_str());
    listenFd_ = -1;
    pollFd_ = -1;
    path_.clear();
}

void WindowRendezvous::drop(std::size_t index) {
    ::epoll_ctl(pollFd_, EPOLL_CTL_DEL, clients_[index].fd, nullptr);
    ::close(clients_[index].fd);
    // Later clients move down one place, so indices above this one are no longer valid.
    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
}

void WindowRendezvous::accept() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        // Usually the queue is empty. The epoll set is level-triggered, so a connection still
        // waiting makes it readable again.
        if (fd < 0) return;
        if (!peerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        // New clients are appended, so index 0 is the one that has waited longest.
        if (clients_.size() >= kMaxClients) drop(0);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        if (::epoll_ctl(pollFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
            ::close(fd);
            continue;
        }
        clients_.push_back({fd, {}});
    }
}

bool WindowRendezvous::serve(Client& client, bool& closeRequested) {
    char buffer[16];
    for (;;) {
        const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
        if (n == 0) return true;  // the client went away without a whole request
        // Nothing to read for now keeps the client and the bytes it has sent so far; other errors
        // end it.
        if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        client.received.append(buffer, static_cast<std::size_t>(n));
        const auto end = client.received.find('\n');
        if (end != std::string::npos) {
            // The line must match completely, newline included. "clo" followed by "se\n" is joined
            // and matches; "closed\n" does not.
            closeRequested = client.received.compare(0, end + 1, kCloseRequest) == 0;
            return true;
        }
        // No request is longer than this: anything else is not one of ours.
        if (client.received.size() >= kCloseRequest.size()) return true;
    }
}

void WindowRendezvous::handlePending() {
    if (listenFd_ < 0) return;
    // Only the wake-up matters: every client is looked at below.
    epoll_event events[kMaxClients + 1];
    ::epoll_wait(pollFd_, events, static_cast<int>(std::size(events)), 0);
    accept();
    bool closeRequested = false;
    // Runs from the back because drop() erases the entry: the indices still to come stay valid.
    for (std::size_t i = clients_.size(); i-- > 0;) {
        bool request = false;
        if (serve(clients_[i], request)) drop(i);
        // Each client has its own flag, since serve() overwrites it and a wrong line from one
        // client must not cancel another's request.
        closeRequested = closeRequested || request;
    }
    // Called after the loop, so a handler that unregisters does not empty the list while it is
    // being walked. Several close requests in one pass lead to one call.
    if (closeRequested && handler_) handler_(Request::Close);
}

// The server sees a connection that ends without a request and drops it without calling its
// handler.
bool findWindow(std::string_view title) {
    const int fd = connectTo(title);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool askToClose(std::string_view title) {
    const int fd = connectTo(title);
    if (fd < 0) return false;
    // If the server has already hung up, MSG_NOSIGNAL makes this an error return instead of a
    // SIGPIPE that could end the asking process.
    const ssize_t n = ::send(fd, kCloseRequest.data(), kCloseRequest.size(), MSG_NOSIGNAL);
    ::close(fd);
    // True means the whole line was handed to the socket, not that the other program has closed.
    return n == static_cast<ssize_t>(kCloseRequest.size());
}

}  // namespace vaskoria
