// vorlix-confined: acts tried by a process under the page process's confinement
// (platform/web/PageConfinement.hpp), for the confinement's tests. It confines itself (unless
// --free comes first: the same acts unconfined, to show that each works at all), tries each act
// in turn and prints what held and what came of each:
//
//     vorlix-confined [--free] ACT[=ARGUMENT]...
//     held 1 1 1          (no new privileges, the seccomp filter, Landlock's folders)
//     ACT done | ACT refused <error>
//
// Acts: socket (a TCP socket), socketpair, connect=PORT and bind (each with a socket made before
// the lock, as one the app could have left it), write=PATH (a new file), change=PATH (an
// existing file, opened to read and write), read=PATH, fork, ptrace (seizing a process it made
// before the lock), thread, memory (64 MiB written over), exec (echo, which prints the
// "done"; the last act, if any).
#include "platform/web/PageConfinement.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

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

int main(int count, char** arguments)
{
    std::vector<std::string> acts(arguments + 1, arguments + count);
    const bool free = !acts.empty() && acts.front() == "--free";
    if (free) {
        acts.erase(acts.begin());
    }
    // What each act needs made before the lock: a socket, or for ptrace a process of its own that
    // ends when this one closes its pipe (at its end, or at exec).
    std::vector<int> madeBefore;
    for (const auto& act : acts) {
        int ends[2];
        if (act != "ptrace") {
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
        held = page_confinement::confine(page_confinement::readableFolders());
    }
    std::printf("held %d %d %d\n", held.noNewPrivileges, held.filter, held.folders);
    for (std::size_t index = 0; index < acts.size(); ++index) {
        const auto equals = acts[index].find('=');
        const std::string what = acts[index].substr(0, equals);
        const std::string argument = equals == std::string::npos ? "" : acts[index].substr(equals + 1);
        std::printf("%s ", what.c_str());
        std::fflush(stdout);
        std::printf("%s\n", act(what, argument, madeBefore[index]).c_str());
        std::fflush(stdout);
    }
    // Ended at once: the leak check of a sanitizer build stops the threads from a process of its
    // own, which the confinement refuses.
    ::_exit(0);
}
