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

namespace {

// How a trial program ran.
struct Trial {
    enum class Outcome { notStarted, noAnswer, unknown, ended } outcome = Outcome::notStarted;
    int status = 0; // waitpid's, once ended
};

// Runs `args` (its output thrown away) and waits for its end, `bound` at most.
Trial run(std::vector<std::string> args, std::chrono::seconds bound)
{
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
    Trial trial;
    if (spawned != 0) {
        return trial;
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    pid_t ended = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        ended = ::waitpid(pid, &trial.status, WNOHANG);
        if (ended < 0 && errno == EINTR) {
            continue;
        }
        if (ended != 0) {
            break;
        }
        ::poll(nullptr, 0, 5); // a program runs in real time
    }
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &trial.status, 0);
        trial.outcome = Trial::Outcome::noAnswer;
    } else if (ended < 0) {
        // Its end cannot be learnt (another part of the process took it, say): no success.
        trial.outcome = Trial::Outcome::unknown;
    } else {
        trial.outcome = Trial::Outcome::ended;
    }
    return trial;
}

bool succeeded(const Trial& trial)
{
    return trial.outcome == Trial::Outcome::ended && WIFEXITED(trial.status) && WEXITSTATUS(trial.status) == 0;
}

constexpr const char* kApart = ", so web pages cannot be kept apart from the app";

} // namespace

std::optional<std::string> problem(const std::string& bubblewrap)
{
    if (::access(bubblewrap.c_str(), X_OK) != 0) {
        return "bubblewrap (" + bubblewrap + ") is not installed" + kApart;
    }
    // The namespaces WebKit makes for a web process (a normal user's need a user namespace too).
    std::vector<std::string> args{bubblewrap, "--ro-bind", "/", "/", "--unshare-pid", "--unshare-net",
                                  "--unshare-uts", "--unshare-ipc", "--die-with-parent"};
    if (::geteuid() != 0) {
        args.emplace_back("--unshare-user");
    }
    args.emplace_back("/bin/true");
    // A trial of a few milliseconds; bounded should the system hang it.
    const Trial trial = run(std::move(args), std::chrono::seconds(30));
    switch (trial.outcome) {
    case Trial::Outcome::notStarted:
        return "bubblewrap (" + bubblewrap + ") does not start" + kApart;
    case Trial::Outcome::noAnswer:
        return std::string("bubblewrap does not answer") + kApart;
    case Trial::Outcome::unknown:
        return std::string("bubblewrap's trial run cannot be followed") + kApart;
    case Trial::Outcome::ended:
        break;
    }
    if (!succeeded(trial)) {
        return std::string("this system refuses bubblewrap the namespaces a web page is kept apart in") + kApart;
    }
    return std::nullopt;
}

} // namespace webkit_sandbox
