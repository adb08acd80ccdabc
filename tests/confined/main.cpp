// vorlix-confined: acts tried by a process under the page process's confinement
// (platform/web/PageConfinement.hpp), for the confinement's tests. It confines itself (unless
// --free comes first: the same acts unconfined, to show that each works at all), tries each act
// in turn and prints what held and what came of each. It starts as the page process does
// (page_confinement::begin: the confinement's flags, then anew inside Landlock):
//
//     vorlix-confined [--free] [--in-namespaces] [--as-without-landlock] ACT[=ARGUMENT]...
//     held 1 1 1          (no new privileges, the seccomp filter, Landlock's folders)
//     ACT done | ACT refused <error>
//
// Acts: socket (a TCP socket), socketpair, connect=PORT and bind (each with a socket made before
// the lock, as one the app could have left it), write=PATH (a new file), change=PATH (an
// existing file, opened to read and write), read=PATH, fork, ptrace (seizing a process it made
// before the lock), thread, memory (64 MiB written over), exec (echo, which prints the
// "done"; the last act, if any), early=PATH (PATH read by a thread started before main, as
// AddressSanitizer starts one), and the fcntl commands F_SETOWN, F_SETOWN_EX, F_SETSIG (each on
// the socket made before the lock), F_SETLEASE=PATH (a read lease on a file of the caller's,
// opened before anything else and kept through the start anew), F_NOTIFY
// (a watch on /usr/share) and F_SETFL (O_NONBLOCK on the socket), MSG_OOB (a byte of out-of-band
// data sent on a socket pair made before the lock), stderr (its standard error opened anew
// through /proc/self/fd/2, to read), chatter (a line of 10,000 bytes, then 1,000 lines of 100, to
// standard error), spin (a thread that keeps a core busy from then on), hold=MIB (that many MiB
// written over and kept) and serve (the page
// process's own work on its standard input, PageServer.hpp; the last act, and what is printed
// then goes to standard error: the app starts the program in the page process's place).
#include "platform/web/PageConfinement.hpp"
#include "platform/web/PageServer.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A thread started before main that reads the file it is given (early=PATH) and tells the outcome.
class EarlyThread {
public:
    EarlyThread()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              changed_.wait(lock, [this] { return asked_; });
              const int file = ::open(path_.c_str(), O_RDONLY);
              char byte = 0;
              done_ = file >= 0 && ::read(file, &byte, 1) == 1;
              error_ = errno;
              told_ = true;
              changed_.notify_all();
          })
    {
    }

    // Whether it read `path`, with errno set as the thread saw it.
    bool read(const std::string& path)
    {
        std::unique_lock lock(mutex_);
        path_ = path;
        asked_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return told_; });
        errno = error_;
        return done_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string path_;
    bool asked_ = false;
    bool told_ = false;
    bool done_ = false;
    int error_ = 0;
    std::thread thread_; // never joined: the program ends with _exit
};

EarlyThread early;

// The fcntl commands tried, by name.
bool tryFcntl(const std::string& what, int socket)
{
    if (what == "F_SETOWN") {
        return ::fcntl(socket, F_SETOWN, ::getpid()) == 0;
    }
    if (what == "F_SETOWN_EX") {
        const f_owner_ex owner{F_OWNER_PID, ::getpid()};
        return ::fcntl(socket, F_SETOWN_EX, &owner) == 0;
    }
    if (what == "F_SETSIG") {
        return ::fcntl(socket, F_SETSIG, SIGUSR1) == 0;
    }
    if (what == "F_SETLEASE") {
        return ::fcntl(socket, F_SETLEASE, F_RDLCK) == 0; // the file to lease here
    }
    if (what == "F_NOTIFY") {
        const int folder = ::open("/usr/share", O_RDONLY | O_DIRECTORY);
        return folder >= 0 && ::fcntl(folder, F_NOTIFY, DN_CREATE) == 0;
    }
    const int flags = ::fcntl(socket, F_GETFL);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0; // F_SETFL
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The call's result: done, or refused with the error it set.
std::string outcome(bool done)
{
    return done ? "done" : std::string("refused ") + strerrordesc_np(errno);
}

std::string act(const std::string& what, const std::string& argument, int madeBefore)
{
    if (what == "socket") {
        return outcome(::socket(AF_INET, SOCK_STREAM, 0) >= 0);
    }
    if (what == "socketpair") {
        int ends[2];
        return outcome(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0);
    }
    if (what == "connect") {
        const auto address = loopback(std::atoi(argument.c_str()));
        return outcome(::connect(madeBefore, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    }
    if (what == "bind") {
        const auto address = loopback(0);
        return outcome(::bind(madeBefore, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    }
    if (what == "write") {
        return outcome(::open(argument.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) >= 0);
    }
    if (what == "change") {
        return outcome(::open(argument.c_str(), O_RDWR) >= 0);
    }
    if (what == "read") {
        const int file = ::open(argument.c_str(), O_RDONLY);
        char byte = 0;
        return outcome(file >= 0 && ::read(file, &byte, 1) == 1);
    }
    if (what == "exec") {
        char* arguments[] = {const_cast<char*>("echo"), const_cast<char*>("done"), nullptr};
        char* environment[] = {nullptr};
        ::execve("/bin/echo", arguments, environment);
        return outcome(false);
    }
    if (what == "early") {
        return outcome(early.read(argument));
    }
    if (what == "MSG_OOB") {
        return outcome(::sendto(madeBefore, "!", 1, MSG_OOB | MSG_DONTWAIT | MSG_NOSIGNAL, nullptr, 0) == 1);
    }
    if (what == "chatter") {
        std::fprintf(stderr, "%s\n", std::string(10000, 'a').c_str());
        for (int line = 0; line < 1000; ++line) {
            std::fprintf(stderr, "%s\n", std::string(100, 'b').c_str());
        }
        return outcome(std::fflush(stderr) == 0);
    }
    if (what == "hold") {
        static std::vector<char> kept;
        kept.assign(static_cast<std::size_t>(std::atoi(argument.c_str())) * 1024 * 1024, 1);
        return outcome(!kept.empty());
    }
    if (what == "spin") {
        std::thread([] {
            for (volatile unsigned long turns = 0;; turns = turns + 1) {
            }
        }).detach();
        return outcome(true);
    }
    if (what == "serve") {
        return outcome(page_server::serve(STDIN_FILENO) == 0);
    }
    if (what == "stderr") {
        return outcome(::open("/proc/self/fd/2", O_RDONLY | O_NONBLOCK) >= 0);
    }
    if (what.starts_with("F_")) {
        return outcome(tryFcntl(what, madeBefore));
    }
    if (what == "fork") {
        const pid_t child = ::fork();
        if (child == 0) {
            ::_exit(0);
        }
        return outcome(child > 0 && ::waitpid(child, nullptr, 0) == child);
    }
    if (what == "ptrace") {
        return outcome(::ptrace(PTRACE_SEIZE, madeBefore, nullptr, nullptr) == 0);
    }
    if (what == "thread") {
        int seen = 0;
        std::thread([&] { seen = 1; }).join();
        return outcome(seen == 1);
    }
    if (what == "memory") {
        std::vector<char> block(64 * 1024 * 1024);
        std::memset(block.data(), 1, block.size());
        return outcome(block.back() == 1);
    }
    errno = EINVAL;
    return outcome(false);
}

} // namespace

// The descriptor of the file to lease, opened before the start anew (which keeps it: the file
// may lie outside what Landlock lets the program open).
constexpr int leased = 100;

int main(int count, char** arguments)
{
    for (int index = 1; index < count; ++index) {
        const std::string act = arguments[index];
        if (act.starts_with("F_SETLEASE=")) {
            if (const int file = ::open(act.c_str() + act.find('=') + 1, O_RDONLY); file >= 0) {
                ::dup2(file, leased);
                ::close(file);
            }
        }
    }
    const bool free = count > 1 && std::string(arguments[1]) == "--free";
    std::vector<std::string> acts(arguments + 1 + (free ? 1 : 0), arguments + count);
    page_confinement::Start start;
    if (!free) {
        start = page_confinement::begin(count, arguments, acts);
    }
    // What each act needs made before the lock: a socket, or for ptrace a process of its own that
    // ends when this one closes its pipe (at its end, or at exec).
    std::vector<int> madeBefore;
    for (const auto& act : acts) {
        int ends[2];
        if (act.starts_with("F_SETLEASE=")) {
            madeBefore.push_back(leased);
        } else if (act == "MSG_OOB") {
            madeBefore.push_back(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0 ? ends[0] : -1);
        } else if (act != "ptrace") {
            madeBefore.push_back(::socket(AF_INET, SOCK_STREAM, 0));
        } else if (::pipe2(ends, O_CLOEXEC) != 0) {
            madeBefore.push_back(-1);
        } else if (const pid_t child = ::fork(); child == 0) {
            ::close(ends[1]);
            ::close(STDOUT_FILENO); // the test reads to the end of what its parent writes
            ::close(STDERR_FILENO);
            char byte;
            while (::read(ends[0], &byte, 1) != 0) {
            }
            ::_exit(0);
        } else {
            ::close(ends[0]);
            madeBefore.push_back(child);
        }
    }
    page_confinement::Held held;
    if (!free) {
        held = page_confinement::confine(page_confinement::readableFolders(), start);
    }
    // Serving, its standard output is the page wire's.
    FILE* said = !acts.empty() && acts.back() == "serve" ? stderr : stdout;
    std::fprintf(said, "held %d %d %d\n", held.noNewPrivileges, held.filter, held.folders);
    std::fflush(said);
    for (std::size_t index = 0; index < acts.size(); ++index) {
        const auto equals = acts[index].find('=');
        const std::string what = acts[index].substr(0, equals);
        const std::string argument = equals == std::string::npos ? "" : acts[index].substr(equals + 1);
        if (said == stdout) { // exec's echo ends the line
            std::printf("%s ", what.c_str());
            std::fflush(stdout);
        }
        const std::string done = act(what, argument, madeBefore[index]);
        if (said == stdout) {
            std::printf("%s\n", done.c_str());
        } else {
            std::fprintf(stderr, "%s %s\n", what.c_str(), done.c_str());
        }
        std::fflush(said);
    }
    // Ended at once: the leak check of a sanitizer build stops the threads from a process of its
    // own, which the confinement refuses.
    ::_exit(0);
}
