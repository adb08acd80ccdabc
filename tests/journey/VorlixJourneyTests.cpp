// The vorlix executable as a user runs it: a child process on a scratch data folder, with no
// server configured (it starts its own) or with one that cannot be reached.
#include "tests/support/ChildProcess.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Generous: vorlix itself gives up waiting for idle after 10 s per step.
constexpr int kRunSeconds = 120;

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

class VorlixJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(builtProgram("vorlix"))) {
            GTEST_SKIP() << "vorlix is not built next to this test";
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("vorlix-journey-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Runs vorlix on the scratch data folder with no server configured unless `environment`
    // says otherwise.
    ChildProcess::Result run(const std::vector<std::string>& arguments, std::vector<std::string> environment = {})
    {
        std::vector<std::string> command{builtProgram("vorlix").string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        for (const char* entry : {"VORLIX_API_URL=", "VORLIX_WEB_URL="}) {
            environment.emplace_back(entry);
        }
        environment.push_back("VORLIX_HOME=" + (folder_ / "home").string());
        ChildProcess child(command, environment, ChildProcess::Errors::separate);
        EXPECT_TRUE(child.started());
        auto result = child.wait(kRunSeconds);
        EXPECT_NE(result.status, -1) << "vorlix did not end by itself\n" << result.err;
        return result;
    }

    std::filesystem::path folder_;
};

TEST_F(VorlixJourney, FreshFolderStartsItsOwnServerAndKeepsItsAccountsThere)
{
    const auto result = run({});
    EXPECT_EQ(result.status, 0) << result.err;
    const auto out = linesOf(result.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].rfind("install identifier: ", 0), 0u) << result.out;
    EXPECT_TRUE(contains(result.err, "local server at http://127.0.0.1:")) << result.err;
    EXPECT_TRUE(std::filesystem::exists(folder_ / "home" / "local-server.sqlite"));
}

TEST_F(VorlixJourney, AnUnreachableServerStillEndsTheRun)
{
    // A port nothing listens on: the listening socket of a closed server is gone at once.
    const auto result = run({}, {"VORLIX_API_URL=http://127.0.0.1:9", "VORLIX_WEB_URL=http://127.0.0.1:9"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(contains(result.err, "local server at")) << result.err;
    EXPECT_EQ(linesOf(result.out).at(0).rfind("install identifier: ", 0), 0u) << result.out;
}

TEST_F(VorlixJourney, UsageErrorsExitWithTwoAndHelpWithZero)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* message; // on standard error
    };
    const Case cases[] = {
        {{"--frobnicate"}, 2, "unknown argument --frobnicate"},
        {{"--snapshot"}, 2, "--snapshot needs an argument"},
        {{"--open-url", "zimbrook://vip.route/zimbrook/service", "--server"}, 2, "--server needs an argument"},
        {{"stray"}, 2, "unknown argument stray"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.message);
        const auto result = run(testCase.arguments);
        EXPECT_EQ(result.status, testCase.status);
        EXPECT_TRUE(contains(result.err, testCase.message)) << result.err;
        EXPECT_TRUE(contains(result.err, "usage: vorlix")) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    const auto help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "usage: vorlix")) << help.out;
    EXPECT_FALSE(contains(help.err, "local server at")) << "--help starts nothing";
}

} // namespace
