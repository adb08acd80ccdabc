// Headless pictures of web pages while other programs of the machine start and end X servers of
// their own. An X server's socket is a file of the shared /tmp/.X11-unix, named by its display
// number: a server started in a network namespace of its own cannot see that the number is taken
// (the abstract socket that says so is its network's), replaces the file and removes it as it
// ends. A display the app drew its pages on by number was lost so (a web process, in the network
// namespace of WebKit's sandbox, reaches it only through that file), and WebKit aborted the app
// as the web process died starting. The app's display is one no other program can take.
//
// Run by ctest as journey_SnapshotsBesideXServers (labels journey and soak): two snapshots in a
// row and two side by side in the suite; VORLIX_SOAK_ROUNDS=30 asks for thirty in a row and eight
// side by side, the stress that once found a late picture of a page left. The test runs itself
// again with a /tmp/.X11-unix, a network and process numbers of its own (bubblewrap), it and the
// X servers it starts, which end with it: they would otherwise take the display numbers of other
// programs of the machine, such as tests running beside it. The rest of /tmp stays the machine's,
// so a build or a TMPDIR there is seen inside too. Were the app's display an Xvfb of its own by
// number again, about one run in three would abort ("cannot open display", "readPIDFromPeer") or
// picture no page.
#include "devserver/DevServer.hpp"
#include "devserver/http/Answer.hpp"
#include "platform/foundation/ServerProcess.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "tests/journey/VorlixJourney.hpp"
#include "tests/support/RealTimeBound.hpp"
#include "tests/support/SoakRounds.hpp"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Set in the run of the test inside its own /tmp and network.
constexpr const char* kInsideVariable = "VORLIX_TEST_PRIVATE_X11";

// The numbers an X server started with -displayfd takes first (the lowest free), for the app and
// for the side-by-side runs' servers had each its own.
constexpr int kDisplays = 10;

// The socket file of display `number`.
std::string socketFile(int number)
{
    return "/tmp/.X11-unix/X" + std::to_string(number);
}

// Another program of the machine: starts an X server on each display number in turn and ends it
// once it takes clients on its socket file, every other round inside a network namespace of its
// own (`unshare -rn`), where it replaces the file of a number another server holds.
class XServerChurn {
public:
    XServerChurn() : thread_([this] { churn(); }) {}
    ~XServerChurn()
    {
        stop_ = true;
        thread_.join();
    }
    XServerChurn(const XServerChurn&) = delete;
    XServerChurn& operator=(const XServerChurn&) = delete;

    // Waits until servers have taken the file of every number in another network namespace and
    // of one in this one: the churn is under way. False when it did not come within the bound.
    bool awaitAFullRound()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kRealTimeBoundDuration, [this] { return elsewhere_ >= kDisplays && here_ > 0; });
    }

private:
    void churn()
    {
        const std::string xvfb = server_process::find("Xvfb");
        const std::string unshare = server_process::find("unshare");
        for (int round = 0; !stop_; ++round) {
            const bool elsewhere = round % 2 == 0;
            for (int number = 0; number < kDisplays && !stop_; ++number) {
                std::vector<std::string> command{xvfb, ":" + std::to_string(number), "-nolock", "-nolisten", "tcp"};
                if (elsewhere) {
                    command.insert(command.begin(), {unshare, "-rn"});
                }
                const pid_t server = server_process::start(command);
                if (server < 0) {
                    continue;
                }
                // Until it takes clients, or it ended (here, the number's abstract socket was taken).
                const std::string problem =
                    server_process::awaitSocket(server, socketFile(number), static_cast<int>(kRealTimeBound), "Xvfb");
                if (problem.empty()) {
                    {
                        std::lock_guard lock(mutex_);
                        ++(elsewhere ? elsewhere_ : here_);
                    }
                    changed_.notify_all();
                    server_process::stop(server, 5);
                }
            }
        }
    }

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    int elsewhere_ = 0; // servers that took their number's file, in another network namespace
    int here_ = 0;      // and in this one
    std::thread thread_;
};

// This test again, with a /tmp/.X11-unix, a network and process numbers of its own; its exit
// status. The folder is made first where the machine has none, as an X server makes it (open to
// all, sticky): bubblewrap mounts over it.
int runWithOwnXSocketsAndNetwork(const std::string& bubblewrap)
{
    const std::filesystem::path sockets = "/tmp/.X11-unix";
    if (!std::filesystem::exists(sockets) && ::mkdir(sockets.c_str(), 01777) == 0) {
        ::chmod(sockets.c_str(), 01777);
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::vector<std::string> arguments{bubblewrap, "--dev-bind", "/", "/", "--proc", "/proc", "--tmpfs", sockets.string(),
                                       "--unshare-net", "--unshare-pid", "--die-with-parent", "--", self, filter, "--gtest_brief=1"};
    std::vector<std::string> variables{std::string(kInsideVariable) + "=1"};
    for (char** variable = environ; *variable; ++variable) {
        variables.emplace_back(*variable);
    }
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SnapshotsBesideXServers : public VorlixJourney {
protected:
    // A page its script paints blue over the whole window, answered `times` (a scripted answer
    // goes before the peer's own page of that address, once).
    void servePage(DevServer& server, int times)
    {
        for (int answer = 0; answer < times; ++answer) {
            server.script("GET", "/statement/about-us.html",
                          Answer::raw(200, "<body style='margin:0'><div id=box style='height:2000px;background:rgb(255,0,0)'>"
                                           "</div><script>document.getElementById('box').style.background = "
                                           "'rgb(0,0,255)';</script>"));
        }
    }
    // vorlix --snapshot of the page, on a data folder of the run's own; its picture is run-N.png.
    std::unique_ptr<ChildProcess> startSnapshot(DevServer& server, int run)
    {
        const std::string name = "run-" + std::to_string(run);
        return start({"--server", server.baseURL(), "--open-url", server.baseURL() + "/statement/about-us.html",
                      "--snapshot", name + ".png"},
                     {"DISPLAY=", "WAYLAND_DISPLAY="}, folder_ / name);
    }
    // The run ended by itself, with no abort, and its picture is the page's. A failure shows
    // what the run wrote: its errors, and the screen and texts it showed last.
    void expectThePage(ChildProcess& child, int run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        const auto result = child.wait();
        const std::string written = result.err + "\n--- standard output:\n" + result.out;
        EXPECT_EQ(result.status, 0) << written;
        EXPECT_EQ(result.err.find("readPIDFromPeer"), std::string::npos) << written;
        EXPECT_EQ(result.err.find("cannot open display"), std::string::npos) << written;
        const auto picture = UIImage::fromFile(folder_ / ("run-" + std::to_string(run) + ".png"));
        ASSERT_TRUE(picture) << written;
        EXPECT_GT(sampledPixels(*picture, isBlue), 1000) << written;
        EXPECT_EQ(sampledPixels(*picture, isRed), 0) << written;
    }
};

TEST_F(SnapshotsBesideXServers, SnapshotsInARowAndSideBySideAreEachThePage)
{
    if (!std::getenv(kInsideVariable)) {
        const std::string bubblewrap = server_process::find("bwrap");
        ASSERT_FALSE(bubblewrap.empty()) << "bwrap is not installed (scripts/setup installs bubblewrap)";
        ASSERT_FALSE(server_process::find("Xvfb").empty()) << "Xvfb is not installed (scripts/setup installs xvfb)";
        ASSERT_FALSE(server_process::find("unshare").empty()) << "unshare (util-linux) is not installed";
        EXPECT_EQ(runWithOwnXSocketsAndNetwork(bubblewrap), 0);
        return;
    }
    const int inARow = soakRounds(2);
    const int sideBySide = std::min(inARow, 8);
    DevServer server;
    ASSERT_GT(server.start(), 0);
    servePage(server, 3 * (inARow + sideBySide)); // room for a page loaded again
    XServerChurn churn;
    // The other program does take the numbers' files, in its own network and in this one.
    ASSERT_TRUE(churn.awaitAFullRound());
    int run = 0;
    for (; run < inARow; ++run) {
        auto child = startSnapshot(server, run);
        expectThePage(*child, run);
    }
    std::vector<std::unique_ptr<ChildProcess>> beside;
    for (int at = 0; at < sideBySide; ++at) {
        beside.push_back(startSnapshot(server, run + at));
    }
    for (int at = 0; at < sideBySide; ++at) {
        expectThePage(*beside[static_cast<std::size_t>(at)], run + at);
    }
}

} // namespace
