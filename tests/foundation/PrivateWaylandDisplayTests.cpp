// The app's own display leaves nothing behind: the folders of displays whose process ended
// without removing them (killed) are removed as the next display starts, and only those.
#include "platform/foundation/PrivateWaylandDisplay.hpp"
#include "platform/foundation/ServerProcess.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(PrivateWaylandDisplay, AFolderWhoseProcessEndedIsRemovedAsTheNextDisplayStarts)
{
    if (server_process::find("weston").empty()) {
        GTEST_SKIP() << "Weston is not installed";
    }
    // A process number that was in use and is no longer.
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const fs::path temporary = fs::temp_directory_path();
    const std::string self = std::to_string(::getpid());
    const fs::path left = temporary / ("vorlix-display-" + std::to_string(ended) + "-left01");
    const fs::path running = temporary / ("vorlix-display-" + self + "-alive1");
    const fs::path unnamed = temporary / "vorlix-display-older1"; // whose it is cannot be told
    for (const auto& folder : {left, running, unnamed}) {
        fs::create_directories(folder / "inside");
    }

    std::string whyNot;
    auto display = PrivateWaylandDisplay::start(whyNot);
    ASSERT_TRUE(display) << whyNot;
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(unnamed));
    // Its own folder is named by this process.
    EXPECT_EQ(fs::path(display->runtimeFolder()).filename().string().rfind("vorlix-display-" + self + "-", 0), 0u);
    const std::string own = display->runtimeFolder();
    display.reset();
    EXPECT_FALSE(fs::exists(own));
    fs::remove_all(running);
    fs::remove_all(unnamed);
}

} // namespace
