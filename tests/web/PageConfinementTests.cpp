// The page process's confinement: a program confined by it (vorlix-confined) can make no socket,
// connect, bind, write a file, read one outside the readable folders (from no thread, those
// started before main included), start a program or a process, be traced or name a process to
// signal, send out-of-band data, and can still read a font, allocate and make a thread; run as
// the app starts it on a kernel without Landlock or where its start anew fails, it sees no file
// of the app's, or no page is laid out; the page process the app starts holds none of the app's
// descriptors (its standard error its own, bounded and prefixed in the app's log), none of its
// environment and no capability, lives in namespaces of its own (under Landlock alone where
// bubblewrap fails late) under a hard processor limit, is locked on every thread while it lays
// out and draws a page, is ended when it works while it owes no answer, and ends with what
// started it.
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/PageLog.hpp"
#include "platform/web/PageWatch.hpp"
#include "platform/web/PageChannel.hpp"
#include "platform/web/PageLimits.hpp"
#include "platform/web/PageProcess.hpp"
#include "platform/web/PageSandbox.hpp"
#include "platform/web/PageWire.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/PageScreen.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A loopback socket listening on a port of its own, opened as a careless part of the app would
// (inherited by what it starts unless closed at the start).
class Listener {
public:
    Listener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~Listener() { ::close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int fd() const { return fd_; }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A font file of the system's, which a confined process must still read.
fs::path someFont()
{
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator("/usr/share/fonts", error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const auto extension = entry->path().extension();
        if (entry->is_regular_file() && (extension == ".ttf" || extension == ".otf" || extension == ".ttc")) {
            return entry->path();
        }
    }
    return {};
}

// What a run of vorlix-confined said: what held ("held N N N": no new privileges, the filter, the
// folders) and the outcome of each act by its name ("done" or "refused ...").
struct Outcome {
    std::string held;
    std::map<std::string, std::string> acts;

    std::string of(const std::string& act) const
    {
        const auto found = acts.find(act);
        return found != acts.end() ? found->second : "(not tried)";
    }
};

Outcome attempted(const std::vector<std::string>& arguments)
{
    ChildProcess child(arguments, {}, ChildProcess::Errors::separate);
    EXPECT_TRUE(child.started());
    const auto finished = child.wait();
    EXPECT_EQ(finished.status, 0) << finished.err;
    std::istringstream lines(finished.out);
    Outcome outcome;
    std::getline(lines, outcome.held);
    std::string line;
    while (std::getline(lines, line)) {
        const auto space = line.find(' ');
        outcome.acts[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return outcome;
}

Outcome attempt(bool confined, const std::vector<std::string>& acts)
{
    std::vector<std::string> arguments{builtProgram("vorlix-confined").string()};
    if (!confined) {
        arguments.push_back("--free");
    }
    arguments.insert(arguments.end(), acts.begin(), acts.end());
    return attempted(arguments);
}

// Whether the kernel has Landlock (its version call answers).
bool landlockPresent()
{
    return ::syscall(SYS_landlock_create_ruleset, nullptr, 0, 1 /* LANDLOCK_CREATE_RULESET_VERSION */) >= 1;
}

// For the length of a test, the page processes started as page_sandbox::tryAs says.
class Trial {
public:
    explicit Trial(const page_sandbox::Trial& trial) { page_sandbox::tryAs(trial); }
    ~Trial() { page_sandbox::tryAs({}); }
    Trial(const Trial&) = delete;
    Trial& operator=(const Trial&) = delete;
};

// The lines of /proc/PID/status that start with `field`, one per thread of the process.
std::vector<std::string> threadsField(pid_t pid, const std::string& field)
{
    std::vector<std::string> values;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with(field + ":")) {
                values.push_back(line.substr(field.size() + 1));
            }
        }
    }
    return values;
}

// The value of field `name` in /proc/PID/status.
std::string statusField(pid_t pid, const std::string& name)
{
    const auto values = threadsField(pid, name);
    return values.empty() ? "(none)" : values.front();
}

std::string link(const fs::path& path)
{
    std::error_code error;
    return fs::read_symlink(path, error).string();
}

// The hard limit named `name` in /proc/PID/limits.
std::string limitOf(pid_t pid, const std::string& name)
{
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line)) {
        if (line.starts_with(name)) {
            std::istringstream words(line.substr(name.size()));
            std::string soft;
            std::string hard;
            words >> soft >> hard;
            return hard;
        }
    }
    return "(none)";
}

// Whether bubblewrap makes namespaces here, tried by the test itself (not by the sandbox it tests).
bool bubblewrapWorksHere()
{
    if (::access(page_sandbox::bubblewrap, X_OK) != 0) {
        return false;
    }
    ChildProcess child({page_sandbox::bubblewrap, "--unshare-user", "--unshare-pid", "--unshare-net", "--unshare-ipc",
                        "--unshare-uts", "--ro-bind", "/", "/", "--proc", "/proc", "--", "/bin/true"},
                       {});
    return child.started() && child.wait().status == 0;
}

// Whether the live process `pid` is in namespaces of its own.
bool inNamespacesOfItsOwn(pid_t pid)
{
    const fs::path proc = "/proc/" + std::to_string(pid);
    for (const std::string kind : {"user", "mnt", "pid", "net", "ipc", "uts"}) {
        if (link(proc / "ns" / kind) == link(fs::path("/proc/self/ns") / kind)) {
            return false;
        }
    }
    return true;
}

// Sends a request and waits for its answer on the main queue (nothing when the process failed or
// the wait ran out).
std::optional<page_wire::Frame> ask(PageProcess& process, page_wire::Kind kind, std::string body)
{
    struct Reply {
        bool came = false;
        std::optional<page_wire::Frame> frame;
    };
    auto reply = std::make_shared<Reply>();
    process.send(kind, std::move(body), [reply](std::optional<page_wire::Frame> frame) {
        reply->frame = std::move(frame);
        reply->came = true;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return reply->came; }, kRealTimeBound));
    return reply->frame;
}

class PageConfinementTest : public PlatformTest {};

TEST_F(PageConfinementTest, AConfinedProgramReachesNothingAndStillReadsFontsAllocatesAndMakesThreads)
{
    const Listener listener;
    ASSERT_GT(listener.port(), 0);
    const fs::path scratch = home() / "scratch";
    fs::create_directories(scratch);
    const fs::path existing = scratch / "kept";
    std::ofstream(existing) << "the app's";
    const fs::path leased = scratch / "leased"; // open nowhere else
    std::ofstream(leased) << "the app's";
    const fs::path font = someFont();
    ASSERT_FALSE(font.empty()) << "no font under /usr/share/fonts";

    struct Act {
        std::string name;
        std::string argument;
        bool refused; // under the confinement
    };
    const std::vector<Act> table = {
        {"socket", "", true},
        {"socketpair", "", true},
        {"connect", std::to_string(listener.port()), true},
        {"bind", "", true},
        {"write", (scratch / "new").string(), true},
        {"change", existing.string(), true},
        {"fork", "", true},
        {"ptrace", "", true},
        {"read", font.string(), false},
        {"memory", "", false},
        {"thread", "", false},
        // fcntl: none of the commands that name a process to signal or watch a file, one on the
        // descriptor's own flags
        {"F_SETOWN", "", true},
        {"F_SETOWN_EX", "", true},
        {"F_SETSIG", "", true},
        {"F_SETLEASE", leased.string(), true},
        {"F_NOTIFY", "", true},
        {"F_SETFL", "", false},
        // out-of-band data on a socket (the channel's own flags alone)
        {"MSG_OOB", "", true},
        {"exec", "", true}, // last: unconfined, it ends the program
    };
    std::vector<std::string> acts;
    for (const auto& act : table) {
        acts.push_back(act.argument.empty() ? act.name : act.name + "=" + act.argument);
    }

    // Each act works unconfined, so that a refusal below is the confinement's.
    const auto free = attempt(false, acts);
    for (const auto& act : table) {
        EXPECT_EQ(free.of(act.name), "done") << act.name;
    }
    fs::remove(scratch / "new");

    const auto confined = attempt(true, acts);
    EXPECT_EQ(confined.held.substr(0, 9), "held 1 1 ") << "no new privileges and the filter hold everywhere";
    for (const auto& act : table) {
        if (act.refused) {
            EXPECT_TRUE(confined.of(act.name).starts_with("refused ")) << act.name << ": " << confined.of(act.name);
        } else {
            EXPECT_EQ(confined.of(act.name), "done") << act.name;
        }
    }
    EXPECT_FALSE(fs::exists(scratch / "new"));

    // A file outside the readable folders (the app's data folder), where the kernel has Landlock
    // (present, it holds), read from the main thread and from one started before main.
    if (!landlockPresent()) {
        GTEST_SKIP() << "this kernel has no Landlock: reading outside the readable folders is not refused";
    }
    EXPECT_EQ(confined.held, "held 1 1 1") << "Landlock is present: it holds";
    const std::vector<std::string> outside = {"read=" + existing.string(), "early=" + existing.string()};
    const auto freely = attempt(false, outside);
    const auto refused = attempt(true, outside);
    for (const std::string act : {"read", "early"}) {
        EXPECT_EQ(freely.of(act), "done") << act;
        EXPECT_TRUE(refused.of(act).starts_with("refused ")) << act << ": " << refused.of(act);
    }
}

TEST_F(PageConfinementTest, AsOnAKernelWithoutLandlockAPageProcessSeesNoFileOfTheAppsOrLaysNoPageOut)
{
    const fs::path kept = home() / "kept";
    std::ofstream(kept) << "the app's";
    const fs::path font = someFont();
    ASSERT_FALSE(font.empty()) << "no font under /usr/share/fonts";
    const std::string page = page_wire::encode(page_wire::PageRequest{"<p>Confined</p>", std::nullopt, {200, 100}});

    // In the namespaces the app starts it in (where the system makes them), Landlock's calls
    // unused: the app's files, its environment and the system's own files are not there at all.
    {
        const Trial trial({.withoutNamespaces = false, .withoutLandlock = true});
        const std::vector<std::string> acts = {"read=" + kept.string(), "read=/etc/passwd",
                                               "read=/proc/" + std::to_string(::getpid()) + "/environ",
                                               "read=" + font.string()};
        const auto command = page_sandbox::command(builtProgram("vorlix-confined"), acts, -1);
        if (command.namespaces) {
            // Each act on its own, as the outcomes are by the act's name.
            for (std::size_t index = 0; index < acts.size(); ++index) {
                const auto one = page_sandbox::command(builtProgram("vorlix-confined"), {acts[index]}, -1);
                const auto outcome = attempted(one.arguments);
                EXPECT_EQ(outcome.held, "held 1 1 0") << "no new privileges and the filter, no Landlock";
                if (index + 1 < acts.size()) {
                    EXPECT_TRUE(outcome.of("read").starts_with("refused ")) << acts[index] << ": " << outcome.of("read");
                } else {
                    EXPECT_EQ(outcome.of("read"), "done") << "a font is read still";
                }
            }
            PageProcess process;
            const auto laidOut = ask(process, page_wire::Kind::page, page);
            EXPECT_TRUE(laidOut && laidOut->kind == page_wire::Kind::laidOut) << "namespaces are enough";
            ASSERT_GT(process.pid(), 0);
            EXPECT_FALSE(fs::exists(fs::path("/proc/" + std::to_string(process.pid()) + "/root") / kept.relative_path()));
        }
    }

    // Without the namespaces too: the page process lays no page out (the page is shown as its
    // text).
    const Trial trial({.withoutNamespaces = true, .withoutLandlock = true});
    PageProcess process;
    EXPECT_FALSE(ask(process, page_wire::Kind::page, page)) << "a page laid out unconfined";
    EXPECT_TRUE(process.failed());
}

TEST_F(PageConfinementTest, ThePageProcessHoldsNothingOfTheAppsAndIsLockedWhileItDrawsAPicture)
{
    // Descriptors of the app that a careless start would hand on: a listening socket, a pipe and
    // a file, none of them close-on-exec.
    const Listener listener;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int file = ::open((home() / "store").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    ASSERT_NE(std::getenv("VORLIX_HOME"), nullptr);

    PageProcess process;
    const URL pictureAddress = *URL::fromString("https://pictures.example/red.png");
    const auto laidOut = ask(process, page_wire::Kind::page,
                             page_wire::encode(page_wire::PageRequest{
                                 "<body style='margin:0'><img src='red.png' width='20' height='20'> Confined</body>",
                                 URL::fromString("https://pictures.example/"), {200, 100}}));
    ASSERT_TRUE(laidOut && laidOut->kind == page_wire::Kind::laidOut);
    const auto layout = page_wire::readLaidOut(laidOut->body);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->pictures.size(), 1u);
    EXPECT_EQ(layout->pictures.front().absoluteString(), pictureAddress.absoluteString());

    // The picture's bytes, which the confined process decodes at the layout after them.
    const std::uint32_t red = 0xffff0000;
    process.send(page_wire::Kind::picture,
                 page_wire::encode(page_wire::Picture{pictureAddress, *UIImage::filled(UIColor(1, 0, 0), {2, 2}, 1)->pngData()}));
    const auto settled = ask(process, page_wire::Kind::layout, page_wire::encode(page_wire::LayoutRequest{{200, 100}}));
    ASSERT_TRUE(settled && settled->kind == page_wire::Kind::laidOut);
    const auto drawn =
        ask(process, page_wire::Kind::draw, page_wire::encode(page_wire::DrawRequest{CGRect{0, 0, 200, 30}, 1}));
    ASSERT_TRUE(drawn && drawn->kind == page_wire::Kind::drawn);
    const auto pixels = page_wire::readPixels(drawn->body);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->width, 200);
    EXPECT_EQ(pixels->pixels[10 * 200 + 10], red) << "the picture is drawn in its box";

    const pid_t pid = process.pid();
    ASSERT_GT(pid, 0) << "the page process lives on after a page";
    const fs::path proc = "/proc/" + std::to_string(pid);

    // Locked on every thread.
    const auto noNewPrivileges = threadsField(pid, "NoNewPrivs");
    const auto seccomp = threadsField(pid, "Seccomp");
    ASSERT_FALSE(seccomp.empty());
    for (const auto& value : noNewPrivileges) {
        EXPECT_EQ(value, "\t1");
    }
    for (const auto& value : seccomp) {
        EXPECT_EQ(value, "\t2");
    }

    // No capability to lift its hard processor limit (nor any other), in namespaces of its own
    // where the system makes them, whose root holds no file of the app's.
    for (const std::string field : {"CapInh", "CapPrm", "CapEff", "CapBnd", "CapAmb"}) {
        EXPECT_EQ(statusField(pid, field), "\t0000000000000000") << field;
    }
    EXPECT_EQ(limitOf(pid, "Max cpu time"), std::to_string(pageCpuSecondsOfLife)) << "its hard processor limit";
    EXPECT_EQ(limitOf(pid, "Max file size"), "0") << "it may make no file grow";
    if (bubblewrapWorksHere()) {
        for (const std::string kind : {"user", "mnt", "pid", "net", "ipc", "uts"}) {
            EXPECT_NE(link(proc / "ns" / kind), link(fs::path("/proc/self/ns") / kind)) << kind;
        }
        EXPECT_FALSE(fs::exists(proc / "root" / home().relative_path()));
        EXPECT_FALSE(fs::exists(proc / "root/etc/passwd"));
        EXPECT_TRUE(fs::exists(proc / "root/usr/share/fonts"));
    }

    // Its socket as standard input and output, a standard error of its own, and nothing else.
    std::set<std::string> descriptors;
    for (const auto& entry : fs::directory_iterator(proc / "fd")) {
        descriptors.insert(entry.path().filename().string());
    }
    EXPECT_EQ(descriptors, (std::set<std::string>{"0", "1", "2"}));
    EXPECT_TRUE(link(proc / "fd" / "0").starts_with("socket:"));
    EXPECT_EQ(link(proc / "fd" / "1"), link(proc / "fd" / "0"));
    EXPECT_TRUE(link(proc / "fd" / "2").starts_with("socket:"));
    EXPECT_NE(link(proc / "fd" / "2"), link("/proc/self/fd/2")) << "the app's standard error";
    EXPECT_NE(link(proc / "fd" / "2"), link(proc / "fd" / "0"));
    for (const int own : {listener.fd(), pipeEnds[0], pipeEnds[1], file}) {
        EXPECT_NE(link(proc / "fd" / "0"), link("/proc/self/fd/" + std::to_string(own)));
    }

    // An environment of its own: at most the sanitizers' settings (and the root as its working
    // folder, which bubblewrap names).
    std::ifstream environ(proc / "environ");
    std::string entry;
    while (std::getline(environ, entry, '\0')) {
        const std::string name = entry.substr(0, entry.find('='));
        EXPECT_TRUE(name == "ASAN_OPTIONS" || name == "UBSAN_OPTIONS" || name == "LSAN_OPTIONS" || entry == "PWD=/")
            << entry;
    }

    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ::close(file);
}

// Whether process `pid` has ended (gone, or a zombie nobody reaped yet), waiting for it within
// the real-time bound.
bool endsSoon(pid_t pid)
{
    return RunLoop::main().runUntil(
        [&] {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            if (!std::getline(stat, line)) {
                return true;
            }
            const auto close = line.rfind(") ");
            return close != std::string::npos && line.compare(close + 2, 1, "Z") == 0;
        },
        kRealTimeBound);
}

TEST_F(PageConfinementTest, APageProcessEndsWithWhatStartedItThoughItsSocketStaysOpen)
{
    for (const bool namespaces : {true, false}) {
        const Trial trial({.withoutNamespaces = !namespaces, .withoutLandlock = false});
        const auto command = page_sandbox::command(PageProcess::program(), {}, 3);
        if (command.namespaces != namespaces) {
            continue; // this system makes no namespaces
        }
        std::vector<std::string> line = command.arguments;
        std::vector<char*> arguments;
        for (auto& argument : line) {
            arguments.push_back(argument.data());
        }
        arguments.push_back(nullptr);
        char* environment[] = {nullptr};
        int ends[2];
        int told[2];  // the started program's id, from the parent that starts it
        int info[2];  // bubblewrap's
        int leave[2]; // closed: the parent ends
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(info, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(leave, O_CLOEXEC), 0);
        // A parent of the program as the app is: it starts it, then ends (async-signal-safe calls
        // alone after the fork), while the test keeps the program's socket open.
        const pid_t parent = ::fork();
        if (parent == 0) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::dup2(ends[1], STDIN_FILENO);
                ::dup2(ends[1], STDOUT_FILENO);
                ::dup2(info[1], 3);
                ::execve(arguments.front(), arguments.data(), environment);
                ::_exit(127);
            }
            ::close(ends[1]);
            ::close(info[1]);
            ::close(leave[1]);
            ::write(told[1], &child, sizeof child);
            char byte;
            ::read(leave[0], &byte, 1);
            ::_exit(0);
        }
        ASSERT_GT(parent, 0);
        ::close(ends[1]);
        ::close(told[1]);
        ::close(info[1]);
        ::close(leave[0]);
        pid_t program = 0;
        ASSERT_EQ(::read(told[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
        if (namespaces) {
            std::string said;
            char bytes[256];
            for (ssize_t count; (count = ::read(info[0], bytes, sizeof bytes)) > 0;) {
                said.append(bytes, static_cast<std::size_t>(count));
            }
            const auto inside = page_sandbox::childOf(said);
            ASSERT_TRUE(inside) << said;
            program = *inside;
        }
        // Ready: its greeting came.
        const auto greeting =
            page_channel::read(ends[0], false, std::chrono::steady_clock::now() + kRealTimeBoundDuration);
        ASSERT_TRUE(greeting && greeting->kind == page_wire::Kind::ready) << (namespaces ? "in namespaces" : "by itself");
        ::close(leave[1]);
        ASSERT_EQ(::waitpid(parent, nullptr, 0), parent);
        EXPECT_TRUE(endsSoon(program)) << (namespaces ? "in namespaces" : "by itself");
        for (const int fd : {ends[0], told[0], info[0]}) {
            ::close(fd);
        }
    }
}


// Runs vorlix-confined in the page process's place, trying `acts` under its confinement before it
// serves pages (its lines of what came of them go to its standard error).
page_sandbox::Trial serving(const std::vector<std::string>& acts)
{
    page_sandbox::Trial trial;
    trial.instead = {builtProgram("vorlix-confined").string()};
    trial.instead.insert(trial.instead.end(), acts.begin(), acts.end());
    trial.instead.push_back("serve");
    return trial;
}

const std::string aPage = page_wire::encode(page_wire::PageRequest{"<p>Served</p>", std::nullopt, {200, 100}});

TEST_F(PageConfinementTest, APageProcessWritesToAStandardErrorOfItsOwnThatReachesTheLogBoundedAndPrefixed)
{
    const SystemLogCapture log;
    const Trial trial(serving({"stderr", "chatter"}));
    PageProcess process;
    const auto laidOut = ask(process, page_wire::Kind::page, aPage);
    ASSERT_TRUE(laidOut && laidOut->kind == page_wire::Kind::laidOut) << "it serves";
    ASSERT_GT(process.pid(), 0);
    const fs::path own = "/proc/" + std::to_string(process.pid()) + "/fd/2";
    EXPECT_NE(link(own), link("/proc/self/fd/2")) << "the app's standard error";

    // Its lines, once what it wrote past the bound is told left out.
    const auto linesOf = [&] {
        std::vector<std::string> found;
        for (const auto& line : log.lines()) {
            if (line.starts_with("page process ")) {
                found.push_back(line);
            }
        }
        return found;
    };
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            const auto lines = linesOf();
            return !lines.empty() && lines.back().ends_with("bytes is left out)");
        },
        kRealTimeBound));
    const auto lines = linesOf();
    const std::string prefix = lines.front().substr(0, lines.front().find(": ") + 2);
    std::size_t bytes = 0;
    bool refused = false;
    bool cut = false;
    for (const auto& line : lines) {
        ASSERT_TRUE(line.starts_with(prefix)) << line.substr(0, 80);
        const std::string text = line.substr(prefix.size());
        EXPECT_LE(text.size(), page_log::maxLineBytes + 6) << "a line cut at its bound";
        bytes += text.size();
        refused = refused || text.starts_with("stderr refused ");
        cut = cut || (text.starts_with("aaaa") && text.ends_with(" [cut]"));
    }
    EXPECT_TRUE(refused) << "its standard error opened anew reads nothing of anyone's";
    EXPECT_TRUE(cut) << "the line of 10,000 bytes is cut";
    EXPECT_LE(bytes, page_log::maxBytes + 1024) << "what a process writes is bounded";
    EXPECT_GE(bytes, page_log::maxBytes - 2 * page_log::maxLineBytes);
}

TEST_F(PageConfinementTest, APageProcessThatWorksWhileItOwesNoAnswerIsEnded)
{
    const SystemLogCapture log;
    const Trial trial(serving({"spin"}));
    PageProcess process;
    const auto laidOut = ask(process, page_wire::Kind::page, aPage);
    ASSERT_TRUE(laidOut && laidOut->kind == page_wire::Kind::laidOut) << "it answers, then spins";
    const pid_t pid = process.pid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return process.failed(); }, kRealTimeBound));
    EXPECT_TRUE(endsSoon(pid));
    bool told = false;
    for (const auto& line : log.lines()) {
        told = told || line == "A page process was ended: it worked while it owed no answer";
    }
    EXPECT_TRUE(told);
    EXPECT_FALSE(ask(process, page_wire::Kind::page, aPage)) << "the next page goes to a fresh one";
}

TEST_F(PageConfinementTest, WhereBubblewrapFailsLateOrAtItsRealLinePagesAreLaidOutUnderLandlock)
{
    if (!bubblewrapWorksHere() || !landlockPresent()) {
        GTEST_SKIP() << "bubblewrap makes no namespaces here, or the kernel has no Landlock";
    }
    const struct {
        const char* name;
        const char* script; // bubblewrap in its place, given the app's line
    } cases[] = {
        // As a container that masks /proc: the line with one fails, the rest works.
        {"a /proc refused", "case \" $* \" in *' --proc '*) exec /usr/bin/bwrap --ro-bind /no-such-folder /x \"$@\";; esac\n"
                            "exec /usr/bin/bwrap \"$@\"\n"},
        // Its trial passes; the real start fails after bubblewrap has told its child.
        {"the real start failing", "case \" $* \" in *' --mapped-files '*) exec /usr/bin/bwrap \"$@\";; esac\n"
                                   "exec /usr/bin/bwrap --ro-bind /no-such-folder /x \"$@\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path script = home() / "bwrap";
        std::ofstream(script) << "#!/bin/sh\n" << c.script;
        fs::permissions(script, fs::perms::owner_all);
        page_sandbox::Trial chosen;
        chosen.bubblewrap = script.string();
        const Trial trial(chosen);
        for (int page = 0; page < 2; ++page) {
            PageProcess process;
            const auto laidOut = ask(process, page_wire::Kind::page, aPage);
            ASSERT_TRUE(laidOut && laidOut->kind == page_wire::Kind::laidOut) << "page " << page;
            ASSERT_GT(process.pid(), 0);
            EXPECT_FALSE(inNamespacesOfItsOwn(process.pid()));
            EXPECT_EQ(statusField(process.pid(), "Seccomp"), "\t2");
        }
    }
}

TEST_F(PageConfinementTest, AProcessWhoseStartAnewFailsCountsAsNotConfined)
{
    const fs::path font = someFont();
    ASSERT_FALSE(font.empty());
    const Trial trial({.withoutNamespaces = true, .withoutStartAnew = true});
    const auto command = page_sandbox::command(builtProgram("vorlix-confined"), {"read=" + font.string()}, -1);
    EXPECT_EQ(attempted(command.arguments).held, "held 1 1 0") << "Landlock is not counted";
    PageProcess process;
    EXPECT_FALSE(ask(process, page_wire::Kind::page, aPage)) << "a page laid out with threads outside Landlock";
    EXPECT_TRUE(process.unconfinable());
}

// Where the system cannot confine a page, the person is told why, once a screen: the first page shown
// as its text says so, the next ones have the notice.
TEST_F(PageConfinementTest, WhereNoPageCanBeConfinedTheFirstPageShownAsItsTextSaysWhy)
{
    const Trial trial({.withoutNamespaces = true, .withoutLandlock = true});
    PageScreen visit(kRealTimeBound);
    std::vector<std::string> notices;
    // Sites of their own: a process started before the trial may lay the first one out.
    for (const std::string site : {"one", "two", "three"}) {
        visit.page->setPage("<p>Words of " + site + "</p>", URL::fromString("https://" + site + ".example/"));
        visit.page->fit({375, 700});
        ASSERT_TRUE(visit.settle());
        if (visit.page->shownAsText()) {
            ASSERT_GE(visit.page->textRuns().size(), 2u);
            notices.push_back(visit.page->textRuns()[0]->text().value_or(""));
        }
    }
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices[0], HTMLPageView::notConfined);
    for (std::size_t index = 1; index < notices.size(); ++index) {
        EXPECT_EQ(notices[index], HTMLPageView::notShownWhole);
    }
}

// For the length of a scope, what the page processes may hold together.
class BoundTogether {
public:
    explicit BoundTogether(std::size_t bytes) { PageWatch::boundTogetherForTesting(bytes); }
    ~BoundTogether() { PageWatch::boundTogetherForTesting(std::nullopt); }
    BoundTogether(const BoundTogether&) = delete;
    BoundTogether& operator=(const BoundTogether&) = delete;
};

TEST_F(PageConfinementTest, WhenThePageProcessesHoldTooMuchTogetherThePageOfTheOneHoldingTheMostIsShownAsItsText)
{
    const SystemLogCapture log;
    const Trial trial(serving({"hold=256"}));
    PageScreen visit(kRealTimeBound);
    // Sites of their own: a process started before the trial may lay the first one out.
    for (const std::string site : {"one", "two"}) {
        visit.page->setPage("<p>Words of " + site + "</p>", URL::fromString("https://" + site + ".example/"));
        visit.page->fit({375, 700});
        ASSERT_TRUE(visit.settle());
    }
    ASSERT_TRUE(visit.page->whole());
    ASSERT_TRUE(visit.page->process());
    const pid_t pid = visit.page->process()->pid();
    const std::size_t holds = PageWatch::memoryOf(pid, "VmRSS");
    ASSERT_GT(holds, 256u * 1024 * 1024);
    {
        const BoundTogether bound(holds / 2);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return visit.page->shownAsText(); }, kRealTimeBound));
    }
    ASSERT_GE(visit.page->textRuns().size(), 2u);
    EXPECT_EQ(visit.page->textRuns()[0]->text(), HTMLPageView::notShownWhole);
    EXPECT_EQ(visit.page->textRuns()[1]->text(), "Words of two");
    EXPECT_TRUE(endsSoon(pid));
    bool told = false;
    for (const auto& line : log.lines()) {
        told = told || line.starts_with("A page process was ended: the page processes held more memory");
    }
    EXPECT_TRUE(told);
}

} // namespace
