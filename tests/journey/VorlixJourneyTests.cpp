// The vorlix executable as a user runs it: a child process on a scratch data folder, with no
// server configured (it starts its own) or with one that cannot be reached.
#include "app/launcher/LocalServer.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/http/Answer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/SecretDigests.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "tests/journey/VorlixJourney.hpp"
#include "tests/support/ChildProcess.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The window of the default device profile, 375 x 812 points at scale 3, in pixels.
const std::pair<std::uint32_t, std::uint32_t> kWindowPixels{1125, 2436};

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The width and height in a PNG file's header, or {0, 0}.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!stream.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N') {
        return {0, 0};
    }
    const auto word = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | std::uint32_t(header[at + 3]);
    };
    return {word(16), word(20)};
}

// Standard output: the identifier, then the screen; the log and the notes go to standard error.
void expectScreen(const ChildProcess::Result& result, const std::string& screen)
{
    const auto out = linesOf(result.out);
    ASSERT_GE(out.size(), 2u) << result.out << result.err;
    EXPECT_EQ(out[0].rfind("install identifier: ", 0), 0u) << result.out;
    EXPECT_EQ(out[1], screen) << result.out;
    EXPECT_FALSE(contains(result.out, "[ PATH ]")) << "the log is on standard output";
}

TEST_F(VorlixJourney, FreshFolderShowsTheWelcomePageAgainstItsOwnServer)
{
    const auto result = run({"--snapshot", "out.png"});
    EXPECT_EQ(result.status, 0) << result.err;
    expectScreen(result, "SplashViewController");
    EXPECT_TRUE(contains(result.out, "\nGet Started\n")) << result.out;
    EXPECT_EQ(pngSize(folder_ / "out.png"), kWindowPixels);

    EXPECT_TRUE(contains(result.err, "local server at http://127.0.0.1:")) << result.err;
    EXPECT_TRUE(contains(result.err, "no TCP port: the port is its name only, its pages reach the browser on a line of "
                                     "their own; --peer-port opens one"))
        << result.err;
    // Signed out, the start tasks reach the server with the version check and the start call only.
    for (const char* request : {"GET /front/common/update", "PUT /front/common/start"}) {
        EXPECT_TRUE(contains(result.err, std::string("local server received: ") + request)) << result.err;
    }
    for (const char* path : {"/user/auth/token/refresh", "/asset/list", "/currency/allRates"}) {
        EXPECT_FALSE(contains(result.err, path)) << result.err;
    }
    EXPECT_TRUE(std::filesystem::exists(home() / "local-server.sqlite"));
}

TEST_F(VorlixJourney, RouteLinksShowTheirScreens)
{
    const struct {
        const char* link;
        const char* screen;
    } cases[] = {
        {"zimbrook://vip.route/zimbrook/login/psw", "LoginViewController"},
        // A page nothing serves: the browser stays, with its network-error cover.
        {"zimbrook://vip.route/zimbrook/web?url=http%3A%2F%2F127.0.0.1%3A9%2Fhelp", "WebViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        std::filesystem::remove(folder_ / "out.png");
        const auto result = run({"--open-url", c.link, "--snapshot", "out.png"});
        EXPECT_EQ(result.status, 0) << result.err;
        expectScreen(result, c.screen);
        EXPECT_EQ(pngSize(folder_ / "out.png"), kWindowPixels);
        EXPECT_FALSE(contains(result.err, "the link opened nothing")) << result.err;
    }
}

// Web pages load in the running app: a page that loads shows its title and its texts (the
// printout reads a drawn page as any screen), a page that cannot shows the network-error cover
// (before, both stayed blank at 10 % for ever).
TEST_F(VorlixJourney, WebPagesLoadOrShowTheNetworkError)
{
    DevServer server;
    ASSERT_GT(server.start(), 0);
    const struct {
        std::string address;
        const char* title; // the navigation title
        const char* text;  // a line the page shows
    } cases[] = {
        {server.baseURL() + "/statement/about-us.html", "About Us", nullptr},
        {server.baseURL() + "/mobile_web/process/?type=PHYSICAL", "Card progress", "Applied"},
        {"http://127.0.0.1:9/help", "", "Network error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto result = run({"--server", server.baseURL(), "--open-url", c.address});
        EXPECT_EQ(result.status, 0) << result.err;
        expectScreen(result, "WebViewController");
        const auto out = linesOf(result.out);
        ASSERT_GE(out.size(), 3u) << result.out;
        EXPECT_EQ(out[2], c.title) << result.out;
        if (c.text) {
            EXPECT_TRUE(contains(result.out, std::string("\n") + c.text + "\n")) << result.out;
        }
    }
}

// Headless, on a machine with no display: the page's own script runs and what it draws is in the
// picture (WebKit draws on a display the app starts for itself), and standard error holds nothing
// of GTK's in the web process: the display has a seat, and a session bus of the app's own with a
// settings portal (with none, every web process said "Gdk-CRITICAL **: gdk_seat_get_keyboard:
// assertion 'GDK_IS_SEAT (seat)' failed" and "Gdk-WARNING **: Settings portal not found: Cannot
// autolaunch D-Bus without X11 $DISPLAY"). A session bus of the user's is not the app's.
TEST_F(VorlixJourney, AWebPagesScriptDrawsIntoTheSnapshotWithNoDisplay)
{
    DevServer server;
    ASSERT_GT(server.start(), 0);
    server.script("GET", "/statement/about-us.html",
                  Answer::raw(200, "<body style='margin:0'><div id=box style='height:2000px;background:rgb(255,0,0)'></div>"
                                   "<script>document.getElementById('box').style.background = 'rgb(0,0,255)';</script>"));
    const auto result = run({"--server", server.baseURL(), "--open-url", server.baseURL() + "/statement/about-us.html",
                             "--snapshot", "out.png"},
                            {"DISPLAY=", "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"});
    EXPECT_EQ(result.status, 0) << result.err;
    expectScreen(result, "WebViewController");
    const auto picture = UIImage::fromFile(folder_ / "out.png");
    ASSERT_TRUE(picture);
    // The page is on the picture, painted blue by its script (and nothing of it red).
    EXPECT_GT(sampledPixels(*picture, isBlue), 1000);
    EXPECT_EQ(sampledPixels(*picture, isRed), 0);
    for (const char* noise : {"Gdk-CRITICAL", "Gdk-WARNING", "Gdk-Message", "GDK_IS_SEAT", "portal", "D-Bus", "session bus"}) {
        EXPECT_FALSE(contains(result.err, noise)) << noise << " in\n" << result.err;
    }
}

// A journey types into a web page's own field by its placeholder, as into the app's, and reads
// what the page's script made of it.
TEST_F(VorlixJourney, AJourneyTypesIntoAWebPagesFieldAndReadsWhatItsScriptShows)
{
    DevServer server;
    ASSERT_GT(server.start(), 0);
    server.script("GET", "/statement/about-us.html",
                  Answer::raw(200, "<input placeholder='Search' style='width:300px;height:40px' "
                                   "oninput=\"document.getElementById('echo').textContent = 'You typed ' + this.value\">"
                                   "<p id=echo>Nothing yet</p>"));
    std::ofstream(folder_ / "page.journey") << "open " << server.baseURL() << "/statement/about-us.html\n"
                                            << "expect Nothing yet\n"
                                            << "type tea 茶 into Search\n"
                                            << "expect You typed tea 茶\n";
    const auto result = run({"--server", server.baseURL(), "--journey", "page.journey"}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(result.status, 0) << result.err;
}

// The router keeps its silence; vorlix names a link that changed nothing on screen.
TEST_F(VorlixJourney, ALinkThatOpensNothingIsNamed)
{
    const char* nothing[] = {
        "garbage",
        "mailto:someone@example.com",
        "zimbrook://elsewhere/zimbrook/service",
        "zimbrook://vip.route/zimbrook/no/such/route",
        "zimbrook://vip.route/zimbrook/card/detail",
        "zimbrook://vip.route/zimbrook/main?tab=me",
        "zimbrook://vip.route/zimbrook/web?url=file%3A%2F%2F%2Fetc%2Fpasswd",
        "http://",
    };
    for (const char* link : nothing) {
        SCOPED_TRACE(link);
        const auto result = run({"--open-url", link});
        EXPECT_EQ(result.status, 0) << result.err;
        expectScreen(result, "SplashViewController");
        EXPECT_TRUE(contains(result.err, std::string("vorlix: the link opened nothing: ") + link + "\n")) << result.err;
    }
    // Of two links, only the one that changed nothing is named.
    const auto both = run({"--open-url", "zimbrook://vip.route/zimbrook/service", "--open-url", "garbage"});
    expectScreen(both, "ServiceViewController");
    EXPECT_FALSE(contains(both.err, "opened nothing: zimbrook://vip.route/zimbrook/service")) << both.err;
    EXPECT_TRUE(contains(both.err, "opened nothing: garbage")) << both.err;
}

// Standard output holds the report only: the identifier, the screen, its texts. The app's log
// and its notes go to standard error.
TEST_F(VorlixJourney, StandardOutputIsTheReportOnly)
{
    const auto result = run({"--open-url", "zimbrook://vip.route/zimbrook/login/sign"});
    EXPECT_EQ(result.status, 0) << result.err;
    expectScreen(result, "RegisterViewController");
    for (const auto& line : linesOf(result.out)) {
        for (const char* mark : {"💙", "💜", "💚", "💛", "❤️", "Keyboard height", "Failed with error", "local server"}) {
            EXPECT_FALSE(contains(line, mark)) << line;
        }
    }
}

// The token of an earlier run is known to the server of the next: the refresh at start is
// accepted (the old token is replaced, and works on only for its grace period), and the main
// route selects the profile tab with its identity row.
TEST_F(VorlixJourney, ASignedInFolderOpensTheProfileTab)
{
    const std::string token = signIn();
    const auto result = run({"--open-url", "zimbrook://vip.route/zimbrook/main?tab=Me", "--snapshot", "me.png"});
    EXPECT_EQ(result.status, 0) << result.err;
    expectScreen(result, "ProfileViewController");
    // The header and the rows of the demo account in sight.
    for (const char* text : {"Demo", "Phone Number", "+44-7700900123", "Email", "demo@example.com", "KYC",
                             "Unsubmitted", "Receive Code", "Currency", "USD", "Invite Friends", "Earn $10"}) {
        EXPECT_TRUE(contains(result.out, std::string("\n") + text + "\n")) << text << "\n" << result.out;
    }
    EXPECT_EQ(pngSize(folder_ / "me.png"), kWindowPixels);
    EXPECT_TRUE(contains(result.err, "local server received: PUT /user/auth/token/refresh")) << result.err;
    devserver::Store database((home() / "local-server.sqlite").string());
    devserver::Statement replaced(database.handle(), "SELECT successor FROM tokens WHERE token = ?",
                                  {devserver::tokenDigest(token)});
    ASSERT_EQ(replaced.step(), SQLITE_ROW) << "the old token is known";
    EXPECT_FALSE(replaced.isNull(0)) << "the refresh was not accepted";
}

// The invite route shows the demo account's statistics at the peer: two invitees, one of them a
// card holder, and its own code and link.
TEST_F(VorlixJourney, ASignedInFolderOpensTheInviteTab)
{
    signIn();
    const auto result = run({"--open-url", "zimbrook://vip.route/zimbrook/main?tab=Invite", "--snapshot", "invite.png"});
    EXPECT_EQ(result.status, 0) << result.err;
    expectScreen(result, "InviteViewController");
    devserver::Store database((home() / "local-server.sqlite").string());
    devserver::Statement code(database.handle(), "SELECT own_invite_code FROM accounts WHERE email = ?",
                              {localServerDemoEmail()});
    ASSERT_EQ(code.step(), SQLITE_ROW);
    const std::string own = code.text(0);
    for (const std::string& text : {std::string("$10.00"), std::string("1/2"), own}) {
        EXPECT_TRUE(contains(result.out, "\n" + text + "\n")) << text << "\n" << result.out;
    }
    // The invitation link is on the app's own peer, which serves its page.
    const auto lines = linesOf(result.out);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind("http://127.0.0.1:", 0) == 0 && line.ends_with("/register?inviteCode=" + own);
    })) << result.out;
    EXPECT_EQ(pngSize(folder_ / "invite.png"), kWindowPixels);
}

// The service route shows the peer's support contacts.
TEST_F(VorlixJourney, TheServiceRouteListsTheSupportContacts)
{
    signIn();
    const auto result = run({"--open-url", "zimbrook://vip.route/zimbrook/service"});
    EXPECT_EQ(result.status, 0) << result.err;
    expectScreen(result, "ServiceViewController");
    for (const char* text : {"Customer Service", "Email us", "Chat with us"}) {
        EXPECT_TRUE(contains(result.out, std::string("\n") + text + "\n")) << text << "\n" << result.out;
    }
}

// The wallet route shows the demo account's tiles and its recent payee.
TEST_F(VorlixJourney, ASignedInFolderOpensTheWalletTab)
{
    signIn();
    const auto result = run({"--open-url", "zimbrook://vip.route/zimbrook/main?tab=Wallet", "--snapshot", "wallet.png"});
    EXPECT_EQ(result.status, 0) << result.err;
    expectScreen(result, "WalletViewController");
    for (const char* text : {"USD", "320", "USDT", "58.75", "EUR", "45.1", "Send Again", "Add", "Bob"}) {
        EXPECT_TRUE(contains(result.out, std::string("\n") + text + "\n")) << text << "\n" << result.out;
    }
    EXPECT_EQ(pngSize(folder_ / "wallet.png"), kWindowPixels);
}

TEST_F(VorlixJourney, AnUnreachableServerStillEndsTheRunWithItsSnapshot)
{
    // A port nothing listens on.
    const auto result = run({"--snapshot", "out.png"},
                            {"VORLIX_API_URL=http://127.0.0.1:9", "VORLIX_WEB_URL=http://127.0.0.1:9"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(contains(result.err, "local server at")) << result.err;
    expectScreen(result, "SplashViewController");
    EXPECT_EQ(pngSize(folder_ / "out.png"), kWindowPixels);
}

TEST_F(VorlixJourney, ASnapshotThatCannotBeWrittenExitsWithOne)
{
    std::ofstream(folder_ / "plain-file") << "not a folder";
    const auto result = run({"--snapshot", "plain-file/out.png"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.err, "cannot write the snapshot to plain-file/out.png")) << result.err;
}

// A data folder that cannot be written (a file stands where it should be) is told once at start;
// the run still works against its own server, which accepts its requests: they carry one install
// identifier, where two would be refused with HTTP 400.
TEST_F(VorlixJourney, AnUnwritableDataFolderIsToldOnceAndTheRunStillWorks)
{
    std::ofstream(home()) << "not a folder";
    const auto result = run({});
    EXPECT_EQ(result.status, 0) << result.err;
    expectScreen(result, "SplashViewController");
    const auto errors = linesOf(result.err);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) { return contains(line, "warning: the data folder"); }),
              1)
        << result.err;
    for (const char* request : {"GET /front/common/update", "PUT /front/common/start"}) {
        EXPECT_TRUE(contains(result.err, std::string("local server received: ") + request)) << result.err;
    }
    EXPECT_FALSE(contains(result.err, "HTTP 400")) << result.err;
}

// With --operator the person running the service works on the app's own local server from
// standard input while the app runs; what a command changes is in the store afterwards.
TEST_F(VorlixJourney, TheOperatorWorksOnTheLocalServerFromStandardInput)
{
    signIn();
    DevServer::Options store;
    store.databasePath = (home() / "local-server.sqlite").string();
    DevServer(store).sandbox().setIdentityStatus(localServerDemoEmail(), "PENDING_REVIEW", "");
    const std::string demo = localServerDemoEmail();
    const auto result = run({"--operator"}, {}, "accounts\napprove " + demo + "\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, " " + demo + " (identity PENDING_REVIEW)")) << result.out;
    EXPECT_TRUE(contains(result.out, "\napproved the identity check of " + demo + "\n")) << result.out;

    EXPECT_EQ(DevServer(store).sandbox().identityStatus(demo), "APPROVED");
}

// A second copy of the app on the same data folder while the first runs: both work on the one
// store, each sees what the other wrote, and the store stays whole.
TEST_F(VorlixJourney, TwoCopiesOnOneDataFolderShareTheStore)
{
    signIn();
    DevServer::Options store;
    store.databasePath = (home() / "local-server.sqlite").string();
    DevServer(store).sandbox().setIdentityStatus(localServerDemoEmail(), "PENDING_REVIEW", "");
    const std::string demo = localServerDemoEmail();

    auto first = start({"--operator"}); // it runs until its input ends
    ASSERT_TRUE(first->writeInput("accounts\n"));
    EXPECT_EQ(first->readLine().rfind("install identifier: ", 0), 0u);
    EXPECT_TRUE(contains(first->readLine(), demo + " (identity PENDING_REVIEW)"));

    const auto second = run({"--operator"}, {}, "approve " + demo + "\n");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(contains(second.out, "approved the identity check of " + demo)) << second.out;

    ASSERT_TRUE(first->writeInput("accounts\n"));
    EXPECT_TRUE(contains(first->readLine(), demo + " (identity APPROVED)"));
    EXPECT_EQ(first->wait().status, 0);

    devserver::Store opened(store.databasePath);
    devserver::Statement check(opened.handle(), "PRAGMA integrity_check");
    ASSERT_EQ(check.step(), SQLITE_ROW);
    EXPECT_EQ(check.text(0), "ok");
}

// Every entry under `folder` that its group or others may read, write or enter, with its mode.
std::vector<std::string> openToOthers(const std::filesystem::path& folder)
{
    std::vector<std::string> open;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        struct stat status {};
        if (::lstat(it->path().c_str(), &status) == 0 && !S_ISLNK(status.st_mode) && (status.st_mode & 077) != 0) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
            open.push_back(it->path().lexically_relative(folder).string() + " " + mode);
        }
    }
    return open;
}

std::string folderMode(const std::filesystem::path& folder)
{
    struct stat status {};
    char mode[8] = "";
    if (::stat(folder.c_str(), &status) == 0) {
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    }
    return mode;
}

// The data folder holds the peer's accounts and sign-ins and WebKit's cookies: after a run it and
// everything in it are the user's alone (0700, files 0600), on a new folder and on one it made
// that was left open to others (0755, its files 0644), which is tightened and said so. A folder of
// another user is not used at all.
TEST_F(VorlixJourney, TheDataFolderAndAllInItAreTheUsersAlone)
{
    const std::vector<std::string> pageThatFails = {
        "--open-url", "zimbrook://vip.route/zimbrook/web?url=http%3A%2F%2F127.0.0.1%3A9%2Fhelp"};
    {
        SCOPED_TRACE("a new folder");
        const auto result = run(pageThatFails);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(folderMode(home()), "0700");
        EXPECT_TRUE(std::filesystem::is_directory(home() / "web"));
        EXPECT_EQ(openToOthers(home()), std::vector<std::string>{});
        EXPECT_FALSE(contains(result.err, "open to other users")) << result.err;
    }
    {
        SCOPED_TRACE("a folder an older build left open");
        signIn();
        std::filesystem::permissions(home(), std::filesystem::perms(0755));
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
            if (!entry.is_symlink()) {
                std::filesystem::permissions(entry.path(), std::filesystem::perms(entry.is_directory() ? 0755 : 0644));
            }
        }
        ASSERT_NE(openToOthers(home()), std::vector<std::string>{});
        const auto result = run(pageThatFails);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(contains(result.err, "was mode 0755, open to other users; now 0700")) << result.err;
        EXPECT_TRUE(contains(result.err, "local server received: PUT /user/auth/token/refresh")) << "still signed in\n"
                                                                                              << result.err;
        EXPECT_EQ(folderMode(home()), "0700");
        EXPECT_EQ(openToOthers(home()), std::vector<std::string>{});
    }
    if (::geteuid() == 0) {
        SCOPED_TRACE("another user's folder");
        ASSERT_EQ(::chown(home().c_str(), 65534, 65534), 0);
        const auto result = run({});
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(contains(result.err, "cannot be used: it belongs to another user")) << result.err;
        EXPECT_EQ(::chown(home().c_str(), 0, 0), 0);
    }
}

TEST_F(VorlixJourney, UsageErrorsExitWithTwoAndHelpWithZero)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message; // on standard error
    };
    const Case cases[] = {
        {{"--frobnicate"}, "unknown argument --frobnicate"},
        {{"--snapshot"}, "--snapshot needs an argument"},
        {{"--open-url", "zimbrook://vip.route/zimbrook/service", "--server"}, "--server needs an argument"},
        {{"stray"}, "unknown argument stray"},
        {{"--pictures", "pictures"}, "--pictures needs --journey"},
        {{"--operator", "--server", "http://127.0.0.1:9"}, "--operator needs the local server, not --server"},
        {{"--peer-port", "--server", "http://127.0.0.1:9"}, "--peer-port needs the local server, not --server"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.message);
        const auto result = run(testCase.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(contains(result.err, testCase.message)) << result.err;
        EXPECT_TRUE(contains(result.err, "usage: vorlix")) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    const auto help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "usage: vorlix")) << help.out;
    // The variables it reads, and where its links are listed.
    for (const char* name : {"VORLIX_API_URL", "VORLIX_WEB_URL", "VORLIX_HOME", "XDG_DATA_HOME", "VORLIX_BASEKEY",
                             "VORLIX_RECEIVECODE_KEY", "VORLIX_BUNDLE", "DISPLAY", "WAYLAND_DISPLAY", "TZ"}) {
        EXPECT_TRUE(contains(help.out, name)) << name;
    }
    EXPECT_TRUE(contains(help.out, "docs/links.md")) << help.out;
    EXPECT_FALSE(contains(help.err, "local server at")) << "--help starts nothing";
}

// A journey file runs on the app as a person would take it: the example signs in as the demo
// account on a fresh data folder and visits every tab, with a picture after each step.
TEST_F(VorlixJourney, TheExampleJourneySignsInAndVisitsEveryTab)
{
    const auto example = std::filesystem::path(VORLIX_SOURCE_DIR) / "examples" / "journeys" / "demo-every-tab.journey";
    const auto result = run({"--journey", example.string(), "--pictures", "pictures"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.err, "local server received: PUT /user/auth/login")) << result.err;
    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "pictures")) {
        pictures.push_back(entry.path().filename().string());
    }
    std::sort(pictures.begin(), pictures.end());
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures.front(), "01-tap-Get-Started.png");
    EXPECT_EQ(pictures.back(), "10-the-card-tab.png") << "a picture for every step but the expect";
    EXPECT_EQ(pngSize(folder_ / "pictures" / pictures.back()), kWindowPixels);
}

// The browser example follows a link of the peer's test page and goes back a page at a time:
// the test page first, then the Me tab.
TEST_F(VorlixJourney, TheBrowserExampleGoesBackAPageAtATime)
{
    const auto example = std::filesystem::path(VORLIX_SOURCE_DIR) / "examples" / "journeys" / "browser-back.journey";
    const auto result = run({"--journey", example.string()});
    EXPECT_EQ(result.status, 0) << result.err;
}

// The first-week example runs a new person's week on the app's own server, codes and operator
// lines included; what it did is in the server's store afterwards.
TEST_F(VorlixJourney, TheFirstWeekExampleRunsFromSignUpToSignOut)
{
    const auto example = std::filesystem::path(VORLIX_SOURCE_DIR) / "examples" / "journeys" / "first-week.journey";
    const auto result = run({"--journey", example.string(), "--pictures", "pictures"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "pictures")) {
        pictures.push_back(entry.path().filename().string());
    }
    for (const char* step : {"signed-up", "identity-approved", "USDT-arrived", "card-applied-for", "card-activated",
                             "PIN-changed", "card-unlocked", "signed-out"}) {
        EXPECT_TRUE(std::any_of(pictures.begin(), pictures.end(), [&](const std::string& name) { return contains(name, step); }))
            << step;
    }
    DevServer::Options store;
    store.databasePath = (home() / "local-server.sqlite").string();
    DevServer server(store);
    auto& sandbox = server.sandbox();
    EXPECT_EQ(sandbox.identityStatus("ann@example.com"), "APPROVED");
    EXPECT_EQ(nlohmann::json::parse(sandbox.cardApplications("ann@example.com")).size(), 1u);
    const auto cards = nlohmann::json::parse(sandbox.cards("ann@example.com"));
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]["status"], "ACTIVE");
    EXPECT_TRUE(sandbox.isCardPIN("ann@example.com", cards[0]["cardId"], "135790"));
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});

    // A code sheet opened within a minute of the code before meets a refused new code (632):
    // each one the app's log shows was turned into a told wait (Common::codeResendWait).
    const auto count = [&](const std::string& text) {
        std::size_t found = 0;
        for (std::size_t at = result.err.find(text); at != std::string::npos; at = result.err.find(text, at + 1)) {
            ++found;
        }
        return found;
    };
    EXPECT_EQ(count("[ CODE WAIT ] --------"), count("\"code\": 632,")) << result.err;
}

TEST_F(VorlixJourney, AJourneyLineThatFailsEndsTheRunWithOneNamingTheLine)
{
    std::ofstream(folder_ / "never.journey") << "# a text that never shows\n"
                                                 "tap Get Started\n"
                                                 "expect Good morning\n"
                                                 "tap Sign In\n";
    const auto result = run({"--journey", "never.journey"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.err, "vorlix: never.journey line 3: expect Good morning: expected \"Good morning\", which "
                                     "did not show; shows: "))
        << result.err;
    EXPECT_TRUE(contains(result.err, "Welcome back")) << "what the screen shows: the sign-in page; " << result.err;
    EXPECT_FALSE(contains(result.err, "PUT /user/auth/login")) << "the line after it did not run";
}

// A password typed into the sign-in page shows as dots, and so it is printed: in the screen on
// standard output, in what the failing line says the screen shows, and in the log of the
// sign-in request on standard error.
TEST_F(VorlixJourney, ATypedPasswordIsPrintedAsTheDotsTheScreenShows)
{
    const std::string password = "Wrong#Pass77";
    std::ofstream(folder_ / "password.journey") << "tap Get Started\n"
                                                    "type demo@example.com into Email address\n"
                                                    "type " << password << " into Password\n"
                                                    "tap Done\n"
                                                    "tap Sign In\n"
                                                    "expect Good morning\n";
    const auto result = run({"--journey", "password.journey"});
    EXPECT_EQ(result.status, 1) << result.err;
    std::string dots;
    for (std::size_t i = 0; i < password.size(); ++i) {
        dots += "\u2022";
    }
    const auto out = linesOf(result.out);
    EXPECT_NE(std::find(out.begin(), out.end(), dots), out.end()) << result.out;
    EXPECT_FALSE(contains(result.out, password)) << result.out;
    const auto shows = result.err.find("which did not show; shows: ");
    ASSERT_NE(shows, std::string::npos) << result.err;
    EXPECT_TRUE(contains(result.err.substr(shows), dots)) << result.err;
    EXPECT_TRUE(contains(result.err, "PUT /user/auth/login")) << "the password was sent; " << result.err;
    EXPECT_FALSE(contains(result.err, password)) << result.err;
}

// The app's own peer keeps the journey's clock: a minute after the first code, the app's
// countdown has ended and the peer sends a new code, which type-code types; and a wait longer
// than the peer's stamp span leaves the app's requests fresh to it.
TEST_F(VorlixJourney, AJourneysPeerSendsANewCodeOnceTheJourneysMinuteHasPassed)
{
    std::ofstream(folder_ / "codes.journey") << "tap Get Started\n"
                                                 "type demo@example.com into Email address\n"
                                                 "type demo1234 into Password\n"
                                                 "tap Done\n"
                                                 "tap Sign In\n"
                                                 "wait 400\n"
                                                 "tap Me\n"
                                                 "tap KYC\n"
                                                 "type 7400900123 into Phone Number\n"
                                                 "tap Done\n"
                                                 "tap Get Code\n"
                                                 "wait 65\n"
                                                 "tap Get Code\n"
                                                 "type-code +44-7400900123 into Verification Code\n"
                                                 "tap Done\n";
    const auto result = run({"--journey", "codes.journey"});
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> codes;
    const std::string sent = "SMS code for +44-7400900123: ";
    for (const auto& line : linesOf(result.err)) {
        if (line.rfind(sent, 0) == 0) {
            codes.push_back(line.substr(sent.size()));
        }
    }
    ASSERT_EQ(codes.size(), 2u) << "a code, and a new one after the wait; " << result.err;
    EXPECT_FALSE(contains(result.err, "[ CODE WAIT ]")) << "no new code was refused; " << result.err;
    const auto out = linesOf(result.out);
    EXPECT_NE(std::find(out.begin(), out.end(), codes[1]), out.end()) << "the new code typed; " << result.out;
}

TEST_F(VorlixJourney, AJourneyFileThatCannotBeRunIsAUsageError)
{
    std::ofstream(folder_ / "typo.journey") << "tap Get Started\n\ntapp Sign In\n";
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"typo.journey", "vorlix: typo.journey line 3: unknown command \"tapp\""},
        {"missing.journey", "vorlix: missing.journey: the journey file cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto result = run({"--journey", c.file});
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(contains(result.err, c.message)) << result.err;
        EXPECT_FALSE(contains(result.err, "local server at")) << "nothing started";
    }
}

} // namespace

// A journey that failed while a page still held the app (its server never answers) ends the run
// at once: vorlix prints the screen as it is and waits for no idle (before, it waited another
// 60 s for the app to be idle, and said so).
TEST_F(VorlixJourney, AFailedJourneyEndsTheRunWithoutWaitingForTheApp)
{
    // A server that takes connections and never answers.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 16), 0);
    socklen_t length = sizeof address;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string page = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/never.html";
    std::ofstream(folder_ / "held.journey") << "open " << page << "\n"
                                            << "expect A text that never shows\n";
    const auto result = run({"--journey", "held.journey"}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    ::close(silent);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(contains(result.err, "held.journey line")) << result.err;
    EXPECT_FALSE(contains(result.err, "after the window; going on")) << result.err;
}
