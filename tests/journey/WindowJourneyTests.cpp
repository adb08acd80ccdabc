// vorlix --window on a private X display (Xvfb): the window shows what the headless snapshot
// shows, closes cleanly, and says so when there is no display at all.
#include "tests/support/ChildProcess.hpp"
#include "tests/support/XvfbServer.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool windowOutputContains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool onPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its standard output and error.
std::string shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            out += buffer;
        }
        ::pclose(pipe);
    }
    return out;
}

class WindowJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(builtProgram("vorlix"))) {
            GTEST_SKIP() << "vorlix is not built next to this test";
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::current_path() / "journeys" / info->name();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "home");
    }

    std::vector<std::string> command(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), builtProgram("vorlix").string());
        return arguments;
    }
    std::vector<std::string> environment() const
    {
        return {"VORLIX_API_URL=", "VORLIX_WEB_URL=", "VORLIX_HOME=" + (folder_ / "home").string()};
    }

    std::filesystem::path folder_;
};

TEST_F(WindowJourney, WithoutADisplayTheWindowIsRefusedInOneLine)
{
    auto env = environment();
    env.insert(env.end(), {"DISPLAY=", "WAYLAND_DISPLAY="});
    ChildProcess child(command({"--window"}), env, ChildProcess::Errors::separate, folder_);
    const auto result = child.wait();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vorlix: --window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    EXPECT_TRUE(result.out.empty()) << result.out;
}

// The window's picture (taken from the X server with xwd) is the headless snapshot of the
// same screen, shrunk to the window; closing the window ends vorlix normally, with its report.
// The picture stays in journeys/TheWindowShowsTheWelcomePageAsTheSnapshotDoes/window.png.
TEST_F(WindowJourney, TheWindowShowsTheWelcomePageAsTheSnapshotDoes)
{
    for (const char* program : {"xwd", "convert", "compare"}) {
        if (!onPath(program)) {
            GTEST_SKIP() << program << " is not installed (scripts/setup installs x11-apps and imagemagick)";
        }
    }
    std::string whyNot;
    auto display = XvfbServer::start(whyNot);
    if (!display) {
        GTEST_SKIP() << whyNot;
    }

    ChildProcess headless(command({"--snapshot", "headless.png"}), environment(), ChildProcess::Errors::separate,
                          folder_);
    ASSERT_EQ(headless.wait().status, 0);

    auto env = environment();
    env.push_back("DISPLAY=" + display->display());
    ChildProcess window(command({"--window", "--snapshot", "closed.png"}), env, ChildProcess::Errors::merged, folder_);
    std::string line;
    std::string seen;
    do {
        line = window.readLine(); // bounded: 10 s per line
        seen += line + "\n";
    } while (!line.empty() && !windowOutputContains(line, "window open"));
    ASSERT_TRUE(windowOutputContains(line, "window open, 375 x 812 pixels")) << seen;

    const auto shot = folder_ / "window.png";
    const std::string taken = shell("xwd -display " + display->display() + " -silent -name Vorlix | convert xwd:- " +
                                    shot.string());
    ASSERT_TRUE(std::filesystem::exists(shot)) << taken;
    const std::string small = (folder_ / "headless-375.png").string();
    shell("convert " + (folder_ / "headless.png").string() + " -resize 375x812! " + small);
    // "RMSE (normalised RMSE)": text edges differ by the scaling filter; a different screen
    // differs by far more.
    const std::string metric = shell("compare -metric RMSE " + shot.string() + " " + small + " null:");
    double normalised = 1;
    const auto open = metric.find('(');
    ASSERT_NE(open, std::string::npos) << metric;
    normalised = std::stod(metric.substr(open + 1));
    EXPECT_LT(normalised, 0.05) << metric;

    // Closing: the window manager's close and Ctrl+C in the terminal arrive as the same request.
    const int status = window.finish(SIGTERM);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "closed.png")) << "the run ended with its report";
}

} // namespace
