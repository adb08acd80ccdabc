/*
 * Runs an Xvfb server as a child process and owns it for the life of the object. Starting hands
 * the server the write end of a pipe, then waits on the read end for a line holding the display
 * number. That line is both the sign of readiness and the source of the name; without it the
 * server is stopped and no object is made.
 */
#include "platform/foundation/PrivateDisplay.hpp"

#include "platform/foundation/ServerProcess.hpp"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

std::unique_ptr<PrivateDisplay> PrivateDisplay::start(std::string& whyNot, int width, int height)
{
    const std::string program = server_process::find("Xvfb");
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
    const pid_t pid = server_process::start(args, ready[1]);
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
        // The time left is worked out anew on each pass, so interrupted polls and partial reads
        // cannot stretch the wait past the deadline.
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
        // Zero is end of file: the write end was closed before a whole line came.
        if (got <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        server_process::stop(pid, 2);
        whyNot = "Xvfb did not start within " + std::to_string(kStartSeconds) + " seconds";
        return nullptr;
    }
    // Cuts from the newline on: "99\n" becomes "99" and the display is named ":99".
    number.erase(number.find('\n'));
    return std::unique_ptr<PrivateDisplay>(new PrivateDisplay(pid, ":" + number));
}

PrivateDisplay::~PrivateDisplay()
{
    server_process::stop(pid_, 5);
}
