// The vorlix-devserver program, started as a child process from the build's bin folder.
#include "tests/devserver/TestHttp.hpp"
#include "tests/support/ChildProcess.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace {

std::filesystem::path toolPath()
{
    return builtProgram("vorlix-devserver");
}

using Child = ChildProcess;

class DevServerTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(toolPath())) {
            GTEST_SKIP() << "vorlix-devserver is not built next to this test";
        }
    }
};

} // namespace

TEST_F(DevServerTool, PrintsItsPortThenOneLinePerRequestAndStopsOnSigterm)
{
    Child child({toolPath().string(), "--port", "0"}, {});
    ASSERT_TRUE(child.started());
    const std::string first = child.readLine();
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    const int port = std::stoi(first.substr(prefix.size()));

    const auto reply = test_http::roundTrip(port, test_http::formRequest("PUT", "/user/auth/login", "email=a@b.c&password=pw"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(child.readLine(), "PUT /user/auth/login | email=a@b.c&password=pw");
    // What a client sends reaches the terminal with its control characters escaped.
    ASSERT_TRUE(test_http::roundTrip(port, test_http::formRequest("PUT", "/user/auth/login", "email=\x1b[2Ja@b.c")));
    EXPECT_EQ(child.readLine(), "PUT /user/auth/login | email=\\x1B[2Ja@b.c");
    EXPECT_EQ(child.finish(SIGTERM), 0);
}

// Only an e-mail address gets a code, so no control byte of a request reaches the terminal in
// the code line: its request line shows the bytes escaped, and no code line follows.
TEST_F(DevServerTool, PrintsCodesOnlyForEmailAddresses)
{
    Child child({toolPath().string(), "--port", "0"}, {});
    ASSERT_TRUE(child.started());
    const std::string first = child.readLine();
    const int port = std::stoi(first.substr(first.rfind(':') + 1));
    const auto sendCode = [port](const std::string& dest) {
        ASSERT_TRUE(test_http::roundTrip(port, test_http::formRequest("POST", "/user/vcode/send", "dest=" + dest + "&type=EMAIL")));
    };
    struct Case {
        std::string dest, printed;
    };
    const Case cases[] = {
        {"\x1b[2Jann@example.com", "\\x1B[2Jann@example.com"},
        {"ann@example.com\x07", "ann@example.com\\x07"},
        {"\x1b]0;owned\x07" "ann@example.com", "\\x1B]0;owned\\x07ann@example.com"},
        {std::string("ann\0@example.com", 16), "ann\\x00@example.com"},
    };
    for (const auto& c : cases) {
        sendCode(c.dest);
        EXPECT_EQ(child.readLine(), "POST /user/vcode/send | dest=" + c.printed + "&type=EMAIL");
    }
    sendCode("ann@example.com");
    EXPECT_EQ(child.readLine(), "POST /user/vcode/send | dest=ann@example.com&type=EMAIL");
    const std::string code = child.readLine();
    EXPECT_EQ(code.rfind("code for ann@example.com: ", 0), 0u) << code;
    EXPECT_EQ(child.finish(SIGTERM), 0);
}

TEST_F(DevServerTool, HelpPrintsTheUsageOnStandardOutput)
{
    Child child({toolPath().string(), "--help"}, {}, Child::Errors::separate);
    ASSERT_TRUE(child.started());
    const auto result = child.wait(30);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("usage: vorlix-devserver", 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
}

TEST_F(DevServerTool, RefusesToStartWithAnInvalidBaseKey)
{
    Child child({toolPath().string(), "--port", "0"}, {"VORLIX_BASEKEY=0011"});
    ASSERT_TRUE(child.started());
    const std::string message = child.readLine();
    EXPECT_NE(message.find("VORLIX_BASEKEY must hold exactly 48 hexadecimal digits"), std::string::npos) << message;
    EXPECT_EQ(child.finish(0), 2);
}

// With --database, an account made in one run signs in at the next.
TEST_F(DevServerTool, KeepsItsStateInTheDatabaseFileAcrossRuns)
{
    const auto database = std::filesystem::temp_directory_path() / ("vorlix-tool-" + std::to_string(::getpid()) + ".sqlite");
    const auto run = [&](const std::function<void(Child&, int port)>& requests) {
        Child child({toolPath().string(), "--port", "0", "--database", database.string()}, {});
        ASSERT_TRUE(child.started());
        const std::string first = child.readLine();
        ASSERT_EQ(first.rfind("listening on 127.0.0.1:", 0), 0u) << first;
        requests(child, std::stoi(first.substr(first.find(':') + 1)));
        EXPECT_EQ(child.finish(SIGTERM), 0);
    };
    run([](Child& child, int port) {
        ASSERT_TRUE(test_http::roundTrip(port, test_http::formRequest("POST", "/user/vcode/send", "dest=ann@example.com&type=EMAIL")));
        std::string line;
        for (line = child.readLine(); !line.empty() && !line.starts_with("code for ann@example.com: "); line = child.readLine()) {
        }
        ASSERT_FALSE(line.empty()) << "no code printed";
        const auto reply = test_http::roundTrip(
            port, test_http::formRequest("POST", "/user/auth/register",
                                         "email=ann@example.com&password=pw1&verificationCode=" + line.substr(line.size() - 6)));
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->body.find("\"code\":200"), std::string::npos) << reply->body;
    });
    run([](Child&, int port) {
        const auto reply =
            test_http::roundTrip(port, test_http::formRequest("PUT", "/user/auth/login", "email=ann@example.com&password=pw1"));
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->body.find("\"code\":200"), std::string::npos) << reply->body;
    });
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(database.string() + suffix);
    }
}
