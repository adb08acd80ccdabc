// Headless pictures of web pages while other programs of the machine start and end X servers of
// their own. An X server's socket is a file of the shared /tmp/.X11-unix, named by its display
// number: a server started in a network namespace of its own cannot see that the number is taken
// (the abstract socket that says so is its network's), replaces the file and removes it as it
// ends. A display the app drew its pages on by number was lost so (a web process, in the network
// namespace of WebKit's sandbox, reaches it only through that file), and WebKit aborted the app
// as the web process died starting. The app's display is one no other program can take.
//
// Run by ctest as journey_SnapshotsBesideXServers. The test runs itself again in a /tmp, a
// network and process numbers of its own (bubblewrap), it and the X servers it starts, which end
// with it: they would otherwise take the display numbers of other programs of the machine, such
// as tests running beside it. Were the app's display an Xvfb of its own by number again, about
// one run in three would abort ("cannot open display", "readPIDFromPeer") or picture no page.
#include "devserver/DevServer.hpp"
#include "devserver/http/Answer.hpp"
#include "platform/foundation/ServerProcess.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "tests/journey/VorlixJourney.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Set in the run of the test inside its own /tmp and network.
constexpr const char* kInsideVariable = "VORLIX_TEST_PRIVATE_X11";

// The numbers an X server started with -displayfd takes first (the lowest free), for the app and
// for the side-by-side runs' servers had each its own.
constexpr int kDisplays = 10;

// The inode of the socket file of display `number`, 0 when there is none.
ino_t socketFile(int number)
{
    struct stat status{};
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) ? status.st_ino : 0;
}

// Another program of the machine: starts an X server on each display number in turn and ends it
// once its socket file is there, every other round inside a network namespace of its own
// (`unshare -rn`), where it replaces the file of a number another server holds.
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

    // Servers whose socket file came, in another network namespace and in this one.
    int replacedElsewhere() const { return elsewhere_; }
    int replacedHere() const { return here_; }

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
                const ino_t before = socketFile(number);
                const pid_t server = server_process::start(command);
                if (server < 0) {
                    continue;
                }
                // Until its file is there or it ended (here, the number's abstract socket was taken).
                bool ended = false;
                for (int polls = 0; polls < 200 && !ended; ++polls) {
                    const ino_t now = socketFile(number);
                    if (now != 0 && now != before) {
                        ++(elsewhere ? elsewhere_ : here_);
                        break;
                    }
                    ended = ::waitpid(server, nullptr, WNOHANG) == server;
                    ::poll(nullptr, 0, 10); // a real server starts in real time
                }
                if (!ended) {
                    server_process::stop(server, 5);
                }
            }
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<int> elsewhere_{0};
    std::atomic<int> here_{0};
    std::thread thread_;
};

// This test again, in a /tmp (so /tmp/.X11-unix) and a network of its own; its exit status.
int runInsideOwnTmpAndNetwork(const std::string& bubblewrap)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::vector<std::string> arguments{bubblewrap, "--dev-bind", "/", "/", "--proc", "/proc", "--tmpfs", "/tmp",
                                       "--unshare-net", "--unshare-pid", "--die-with-parent", "--", self, filter, "--gtest_brief=1"};
    // Its temporary files go in its own /tmp too: a TMPDIR outside it (the test command's run
    // folder) is not there.
    std::vector<std::string> variables{std::string(kInsideVariable) + "=1", "TMPDIR=/tmp"};
    for (char** variable = environ; *variable; ++variable) {
        if (!std::string_view(*variable).starts_with("TMPDIR=")) {
            variables.emplace_back(*variable);
        }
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

TEST_F(SnapshotsBesideXServers, ThirtyInARowAndEightSideBySideAreEachThePage)
{
    if (!std::getenv(kInsideVariable)) {
        const std::string bubblewrap = server_process::find("bwrap");
        ASSERT_FALSE(bubblewrap.empty()) << "bwrap is not installed (scripts/setup installs bubblewrap)";
        ASSERT_FALSE(server_process::find("Xvfb").empty()) << "Xvfb is not installed (scripts/setup installs xvfb)";
        ASSERT_FALSE(server_process::find("unshare").empty()) << "unshare (util-linux) is not installed";
        EXPECT_EQ(runInsideOwnTmpAndNetwork(bubblewrap), 0);
        return;
    }
    DevServer server;
    ASSERT_GT(server.start(), 0);
    servePage(server, 3 * (30 + 8)); // room for a page loaded again
    XServerChurn churn;
    int run = 0;
    for (; run < 30; ++run) {
        auto child = startSnapshot(server, run);
        expectThePage(*child, run);
    }
    std::vector<std::unique_ptr<ChildProcess>> sideBySide;
    for (int at = 0; at < 8; ++at) {
        sideBySide.push_back(startSnapshot(server, run + at));
    }
    for (int at = 0; at < 8; ++at) {
        expectThePage(*sideBySide[static_cast<std::size_t>(at)], run + at);
    }
    // The other program did take the numbers' files, in its own network and in this one.
    EXPECT_GT(churn.replacedElsewhere(), kDisplays);
    EXPECT_GT(churn.replacedHere(), 0);
}

} // namespace
