#include "platform/web/webkit/WebKitSandbox.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace webkit_sandbox {

std::optional<std::string> problem(const std::string& bubblewrap)
{
    if (::access(bubblewrap.c_str(), X_OK) != 0) {
        return "bubblewrap (" + bubblewrap + ") is not installed, so web pages cannot be kept apart from the app";
    }
    // The namespaces WebKit makes for a web process (a normal user's need a user namespace too).
    std::vector<std::string> args{bubblewrap, "--ro-bind", "/", "/", "--unshare-pid", "--unshare-net",
                                  "--unshare-uts", "--unshare-ipc", "--die-with-parent"};
    if (::geteuid() != 0) {
        args.emplace_back("--unshare-user");
    }
    args.emplace_back("/bin/true");
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return "bubblewrap (" + bubblewrap + ") does not start, so web pages cannot be kept apart from the app";
    }
    // A trial of a few milliseconds; bounded should the system hang it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        ::poll(nullptr, 0, 5);
    }
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return "bubblewrap does not answer, so web pages cannot be kept apart from the app";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "this system refuses bubblewrap the namespaces a web page is kept apart in, so web pages cannot be kept apart from the app";
    }
    return std::nullopt;
}

} // namespace webkit_sandbox
