// Starting programs, finding them by window title and the single-instance lock.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/folders.h"
#include "platform/core/instance_lock.h"
#include "platform/core/program_start.h"
#include "platform/core/rendezvous.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::readFile;
using testing::TempDir;

// Sets an environment variable for one scope and puts the former state back at its end. Several
// objects for the same variable may be nested, since they are destroyed in reverse order.
class EnvVar {
  public:
    EnvVar(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. A
        // variable that was not set leaves old_ empty, so the destructor removes it instead of
        // setting an empty text.
        if (const char* old = ::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Polls every 10 ms for about two seconds at most (200 * 10 ms). The condition is asked once more
// at the end, so it must give the same answer when called again after success.
bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

TEST(Folders, FollowTheEnvironment) {
    TempDir dir;
    EnvVar home("HOME", dir.path().string());
    EnvVar config("XDG_CONFIG_HOME", (dir / "cfg").string());
    EnvVar data("XDG_DATA_HOME", (dir / "data").string());
    ::unsetenv("VASKORIA_CONFIG_DIR");
    ::unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(settingsDir(), dir / "cfg" / "Orvanta" / "Vaskoria");
    EXPECT_EQ(localAppDataDir(), dir / "data");
    // Without a user-dirs.dirs file the documents folder is HOME/Documents. Once the file is
    // written below, the next call must see it, so the answer may not be cached.
    EXPECT_EQ(documentsDir(), dir / "Documents");
    std::filesystem::create_directories(dir / "cfg");
    testing::writeFile(dir / "cfg" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(documentsDir(), dir / "Dokumente");
    {
        // This variable names the settings folder itself: no Orvanta/Vaskoria is appended.
        EnvVar override("VASKORIA_CONFIG_DIR", (dir / "tests").string());
        EXPECT_EQ(settingsDir(), dir / "tests");
    }
    // Goes out of scope before config, so it first restores the cfg path and config then restores
    // the value from before the test.
    EnvVar relative("XDG_CONFIG_HOME", "relative/path");  // ignored, as XDG says
    EXPECT_EQ(settingsDir(), dir / ".config" / "Orvanta" / "Vaskoria");
    EXPECT_TRUE(std::filesystem::exists(programDir() / "platform_tests"));
}

TEST(ProgramStart, StartsByAbsolutePathWithArgumentsAndNoShell) {
    TempDir dir;
    // With sh -c the first argument after the script becomes $0, here the output file, and the
    // others become "$@". printf repeats its format for each argument, so every argument ends in
    // its own "|" and a split or joined one would show.
    const auto out = dir / "out.txt";
    // The arguments reach the program as they are: no shell sees the ";".
    const auto result = startProgram("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"", out.string(),
                                                 "a b", "; touch " + (dir / "x").string()});
    ASSERT_TRUE(result.started) << result.error;
    ASSERT_TRUE(waitFor([&] { return readFile(out).size() > 0; }));
    EXPECT_EQ(readFile(out), "a b|; touch " + (dir / "x").string() + "|");
    // The file x would exist if a shell had run the text after the ";" as a command.
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(Folders, UserDirsNamesTheDocumentsFolderByItsFirstUsableLine) {
    const std::filesystem::path home = "/home/u";
    // An empty folder means that no line was usable. An unquoted value does not end the search, so
    // the fourth case goes on to its second line.
    const struct {
        const char* text;
        const char* folder;
    } cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         "/home/u/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"", "/home/u"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEdocs\"\n", ""},  // no "$HOME/": no folder
        {"XDG_DOCUMENTS_DIR=docs\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
        {"# XDG_DOCUMENTS_DIR=\"/x\"\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documentsFromUserDirsText(c.text, home), std::filesystem::path(c.folder))
            << c.text;
}

// The started program is nobody's child here: when it ends, nothing is left to reap.
TEST(ProgramStart, TheStartedProgramIsNoChildOfTheStarter) {
    TempDir dir;
    const auto out = dir / "pid.txt";
    // $$ is the process id of the started shell itself, and $0 is again the output file.
    const auto result = startProgram("/bin/sh", {"-c", "echo $$ > \"$0\"", out.string()});
    ASSERT_TRUE(result.started) << result.error;
    // Waits for the line end, not just for some text, so that a half-written number is never
    // parsed.
    ASSERT_TRUE(waitFor([&] { return readFile(out).find('\n') != std::string::npos; }));
    const pid_t pid = static_cast<pid_t>(std::stol(readFile(out)));
    errno = 0;
    // For a process that is no child, waitpid fails at once with ECHILD, whether it still runs or
    // not. For a child it would return 0 or the process id.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProgramStart, RefusesRelativeAndMissingPrograms) {
    TempDir dir;
    // A bare name is refused and not searched for in PATH.
    EXPECT_FALSE(startProgram("sh", {}).started);
    const auto missing = startProgram(dir / "Vaskoria", {});
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error.find("Vaskoria"), std::string::npos);
}

TEST(Rendezvous, FindsAWindowByTitleAndAsksItToClose) {
    TempDir dir;
    // The rendezvous folder follows this variable, so the titles used here do not meet those of
    // real windows.
    EnvVar runtime("XDG_RUNTIME_DIR", dir.path().string());
    EXPECT_FALSE(findWindow("Oscilloscope DQU7700"));
    EXPECT_FALSE(askToClose("Oscilloscope DQU7700"));

    // Declared before the server, because the server's callback refers to it and must not outlive
    // it.
    int closes = 0;
    WindowRendezvous server;
    ASSERT_TRUE(server.registerTitle("Oscilloscope DQU7700", [&](auto) { ++closes; }));
    EXPECT_TRUE(findWindow("Oscilloscope DQU7700"));
    EXPECT_FALSE(findWindow("Oscilloscope"));  // titles match whole
    server.handlePending();
    EXPECT_EQ(closes, 0);  // finding is no request

    // The answer is true before the server has handled anything: handlePending() runs afterwards
    // on this same thread, and only then is the callback called.
    EXPECT_TRUE(askToClose("Oscilloscope DQU7700"));
    server.handlePending();
    EXPECT_EQ(closes, 1);

    WindowRendezvous second;  // a second copy cannot take the title of a live one
    EXPECT_FALSE(second.registerTitle("Oscilloscope DQU7700", [](auto) {}));
    // Frees the title at once, while the server object still exists.
    server.unregister();
    EXPECT_FALSE(findWindow("Oscilloscope DQU7700"));
}

TEST(Rendezvous, ATitleLeftByACrashedProgramIsTakenOver) {
    TempDir dir;
    EnvVar runtime("XDG_RUNTIME_DIR", dir.path().string());
    // A child registers the title and ends without unregistering, as a killed program would.
    const pid_t child = ::fork();
    if (child == 0) {
        // _exit runs no destructors, not even for a static object, so the title's file stays
        // behind while the kernel closes the socket.
        static WindowRendezvous crashed;
        ::_exit(crashed.registerTitle("DQ-I/O", [](auto) {}) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Status 0 means that the child ended normally with code 0, so it did register the title.
    ASSERT_EQ(status, 0);
    // The entry is still in the folder, yet the title must not be found: what counts is a listener
    // that answers, not the file.
    EXPECT_FALSE(std::filesystem::is_empty(rendezvousDir()));
    EXPECT_FALSE(findWindow("DQ-I/O"));
    WindowRendezvous next;
    EXPECT_TRUE(next.registerTitle("DQ-I/O", [](auto) {}));
    EXPECT_TRUE(findWindow("DQ-I/O"));
}

TEST(Rendezvous, RefusesAFolderOthersCanWrite) {
    TempDir dir;
    EnvVar runtime("XDG_RUNTIME_DIR", dir.path().string());
    // Made before the server starts, so that registerTitle() meets an existing folder with loose
    // rights instead of making a private one.
    std::filesystem::create_directory(rendezvousDir());
    std::filesystem::permissions(rendezvousDir(), std::filesystem::perms::all);
    WindowRendezvous server;
    EXPECT_FALSE(server.registerTitle("Oscilloscope DQU7700", [](auto) {}));
}

// A raw client that connects and then writes what it likes, when it likes.
int connectRaw(std::string_view title) {
    static constexpr char digits[] = "0123456789abcdef";
    // The socket name is "w-" followed by two hex digits for each byte of the title, so a
    // character such as "/" cannot break the path. The title "O" (0x4F) gives "w-4f".
    std::string name = "w-";
    for (unsigned char c : title) {
        name += digits[c >> 4];
        name += digits[c & 15];
    }
    const std::string path = (rendezvousDir() / name).string();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path and its closing null must fit into sun_path, which has 108 bytes on Linux. The 20
    // characters of the oscilloscope title alone make a name of 2 + 2 * 20 = 42.
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // This succeeds as soon as the kernel has queued the connection, even before the server
    // accepts it. The caller owns the returned descriptor.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits up to five seconds for data, a new connection or a hang-up; false means that nothing came.
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 5000) == 1;
}

// A client that connects and stays silent is kept aside, never waited for: the requests of
// other clients are served meanwhile, and its own request counts whenever it comes, even in
// pieces.
TEST(Rendezvous, ASilentClientHoldsNothingUpAndARequestInPiecesIsReadWhole) {
    TempDir dir;
    EnvVar runtime("XDG_RUNTIME_DIR", dir.path().string());
    int closes = 0;
    WindowRendezvous server;
    ASSERT_TRUE(server.registerTitle("Oscilloscope DQU7700", [&](auto) { ++closes; }));

    const int slow = connectRaw("Oscilloscope DQU7700");
    ASSERT_GE(slow, 0);
    ASSERT_TRUE(readable(server.fd()));
    // Accepts the connection and must return although no byte has been sent.
    server.handlePending();
    EXPECT_EQ(closes, 0);
    // Without its line end the request is incomplete, so the server has to keep these three bytes
    // for later.
    ASSERT_EQ(::send(slow, "clo", 3, MSG_NOSIGNAL), 3);
    ASSERT_TRUE(readable(server.fd()));  // the window is woken for the bytes of a known client
    server.handlePending();
    EXPECT_EQ(closes, 0);

    EXPECT_TRUE(askToClose("Oscilloscope DQU7700"));  // another client meanwhile
    server.handlePending();
    EXPECT_EQ(closes, 1);

    // Completes "close" and its line end. The count goes to 2 because the other client's request
    // was already served.
    ASSERT_EQ(::send(slow, "se\n", 3, MSG_NOSIGNAL), 3);
    ASSERT_TRUE(readable(server.fd()));
    server.handlePending();
    EXPECT_EQ(closes, 2);
    ::close(slow);

    // Silent clients beyond the limit let the oldest go; none is kept for ever.
    std::vector<int> silent;
    // The server runs after each connection, so the clients are accepted one by one and the first
    // in the list is the oldest.
    for (std::size_t i = 0; i < WindowRendezvous::kMaxClients + 3; ++i) {
        silent.push_back(connectRaw("Oscilloscope DQU7700"));
        server.handlePending();
    }
    char byte = 0;
    // A result of 0 means that the other end has closed. On a connection still held open this call
    // would block.
    EXPECT_EQ(::recv(silent.front(), &byte, 1, 0), 0);  // hung up by the server
    for (const int fd : silent) ::close(fd);
    EXPECT_TRUE(askToClose("Oscilloscope DQU7700"));
    server.handlePending();
    EXPECT_EQ(closes, 3);
}

// A client speaks only inside a private folder: one that others may enter could hold a
// socket planted by another user.
TEST(Rendezvous, AClientIgnoresAFolderOthersCanEnter) {
    TempDir dir;
    EnvVar runtime("XDG_RUNTIME_DIR", dir.path().string());
    int closes = 0;
    WindowRendezvous server;
    // Registers while the folder is still private, so the refusals below come from the clients and
    // not from a missing server.
    ASSERT_TRUE(server.registerTitle("Oscilloscope DQU7700", [&](auto) { ++closes; }));
    std::filesystem::permissions(rendezvousDir(), std::filesystem::perms::all);
    EXPECT_FALSE(findWindow("Oscilloscope DQU7700"));
    EXPECT_FALSE(askToClose("Oscilloscope DQU7700"));
    // Shows that the refused client sent no request, not merely that it returned false.
    server.handlePending();
    EXPECT_EQ(closes, 0);
}

// A client speaks only to a server of its own user.
TEST(Rendezvous, AClientIgnoresAServerOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to start a listener as another user";
    TempDir dir;
    EnvVar runtime("XDG_RUNTIME_DIR", dir.path().string());
    WindowRendezvous mine;  // makes the private folder
    ASSERT_TRUE(mine.registerTitle("Other", [](auto) {}));
    const std::string path = (rendezvousDir() / "w-4f").string();  // the title "O"
    // The child reports through this pipe once it listens, so the parent does not look for the
    // title too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The order matters. The socket is bound while still root, since the private folder admits
        // no other user. The user changes before listen(), because Linux reports to a client the
        // credentials the server had when it called listen().
        const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
                        ::setresuid(65534, 65534, 65534) == 0 && ::listen(fd, 4) == 0;
        // A failure is reported too, so the parent's read does not wait for ever.
        const char c = ok ? '1' : '0';
        (void)::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '1');
    EXPECT_FALSE(findWindow("O"));
    EXPECT_FALSE(askToClose("O"));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(InstanceLock, OneHolderAtATimeAndFreedWhenTheHolderEnds) {
    TempDir dir;
    const auto file = dir / "DQU7700DG.lock";
    {
        InstanceLock first(file);
        // The lock belongs to the object and not to the process: a second object in this same
        // program is refused.
        EXPECT_EQ(first.tryAcquire(), InstanceLock::Result::Acquired);
        InstanceLock second(file);
        EXPECT_EQ(second.tryAcquire(), InstanceLock::Result::HeldByOther);
    }
    InstanceLock again(file);
    EXPECT_EQ(again.tryAcquire(), InstanceLock::Result::Acquired);
    // A missing folder is not created, and the result differs from a lock held by another.
    InstanceLock nowhere(dir / "missing" / "x.lock");
    EXPECT_EQ(nowhere.tryAcquire(), InstanceLock::Result::Unavailable);
}

}  // namespace
}  // namespace vaskoria
