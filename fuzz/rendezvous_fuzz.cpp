// The window-title rendezvous server reading a request: arbitrary bytes from a client of the
// same user. The close handler runs exactly when the bytes start with the close request; no
// client is kept once it has sent a whole line or more than a request's length.

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_file.h"
#include "platform/core/rendezvous.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

constexpr std::string_view kTitle = "Fuzz Rendezvous";

int connectClient() {
    // The socket's name carries the title in hexadecimal.
    std::string hex = "w-";
    for (unsigned char c : kTitle) {
        hex += "0123456789abcdef"[c >> 4];
        hex += "0123456789abcdef"[c & 15];
    }
    const auto path = vaskoria::rendezvousDir() / hex;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    check(name.size() < sizeof address.sun_path);
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    check(fd >= 0);
    check(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A private runtime folder per process, so that parallel jobs do not meet.
    const auto& folder = vaskoria::fuzz::inputFile("runtime");
    std::filesystem::create_directories(folder);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vaskoria::WindowRendezvous server;
    static int closes = 0;
    if (!server.registered())
        check(server.registerTitle(kTitle, [](vaskoria::WindowRendezvous::Request) { ++closes; }));
    // The first byte splits the input: bytes sent before the first look, and the rest after.
    const std::size_t split = size == 0 ? 0 : std::min<std::size_t>(data[0], size - 1);
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::string_view request = all.substr(size == 0 ? 0 : 1);
    const int fd = connectClient();
    const int before = closes;
    if (split > 0) {
        check(::send(fd, request.data(), split - 1, MSG_NOSIGNAL) >= 0);
        server.handlePending();
    }
    const std::string_view rest = request.substr(split == 0 ? 0 : split - 1);
    if (!rest.empty()) (void)::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
    server.handlePending();
    server.handlePending();
    check(closes - before == (request.starts_with("close\n") ? 1 : 0));
    return 0;
}
