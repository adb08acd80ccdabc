#include "platform/foundation/PrivateDisplay.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The Xvfb program on the PATH, or empty.
std::string findXvfb()
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        auto program = std::filesystem::path(dir) / "Xvfb";
        if (!dir.empty() && ::access(program.c_str(), X_OK) == 0) {
            return program.string();
        }
    }
    return {};
}

// Waits (at most `seconds`) for the child to end; kills it hard after that.
void reap(pid_t pid, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        ::poll(nullptr, 0, 10); // a real process ends in real time
    }
}

} // namespace

std::unique_ptr<PrivateDisplay> PrivateDisplay::start(std::string& whyNot, int width, int height)
{
    const std::string program = findXvfb();
    if (program.empty()) {
        whyNot = "Xvfb is not installed (scripts/setup installs the xvfb package)";
        return nullptr;
    }
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        whyNot = "cannot make a pipe for Xvfb";
        return nullptr;
    }
    const std::string fd = std::to_string(ready[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args{program, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp",
                                  "-noreset", "-extension", "GLX"};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The server ends with the process that started it, even when that is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) {
            ::_exit(1);
        }
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::fcntl(ready[1], F_SETFD, 0); // the one descriptor the server is told of
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(ready[1]);
    if (pid < 0) {
        ::close(ready[0]);
        whyNot = "cannot start Xvfb";
        return nullptr;
    }
    // Xvfb writes its display number on the descriptor once it accepts clients.
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        const int polled = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            break;
        }
        char buffer[32];
        const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        ::kill(pid, SIGTERM);
        reap(pid, 2);
        whyNot = "Xvfb did not start within " + std::to_string(kStartSeconds) + " seconds";
        return nullptr;
    }
    number.erase(number.find('\n'));
    return std::unique_ptr<PrivateDisplay>(new PrivateDisplay(pid, ":" + number));
}

PrivateDisplay::~PrivateDisplay()
{
    ::kill(pid_, SIGTERM);
    reap(pid_, 5);
}
