// The vorlix-devserver program, started as a child process from the build's bin folder.
#include "tests/devserver/TestHttp.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path toolPath()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vorlix-devserver";
}

// A child process with its standard output and error on one pipe.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment)
    {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> environment(extraEnvironment);
        for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Child()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    bool started() const { return pid_ > 0; }

    // The next line of output, waiting at most 10 s; "" at the end of the output or on time-out.
    std::string readLine()
    {
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            pollfd fd{out_, POLLIN, 0};
            char chunk[4096];
            if (::poll(&fd, 1, 10000) <= 0) return "";
            const ssize_t got = ::read(out_, chunk, sizeof chunk);
            if (got <= 0) return std::exchange(buffer_, "");
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Sends the signal (if any) and returns the exit status.
    int finish(int signal)
    {
        if (signal) ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

} // namespace

TEST(DevServerTool, PrintsItsPortThenOneLinePerRequestAndStopsOnSigterm)
{
    if (!std::filesystem::exists(toolPath())) {
        GTEST_SKIP() << "vorlix-devserver is not built next to this test";
    }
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

TEST(DevServerTool, RefusesToStartWithAnInvalidBaseKey)
{
    if (!std::filesystem::exists(toolPath())) {
        GTEST_SKIP() << "vorlix-devserver is not built next to this test";
    }
    Child child({toolPath().string(), "--port", "0"}, {"VORLIX_BASEKEY=0011"});
    ASSERT_TRUE(child.started());
    const std::string message = child.readLine();
    EXPECT_NE(message.find("VORLIX_BASEKEY must hold exactly 48 hexadecimal digits"), std::string::npos) << message;
    EXPECT_EQ(child.finish(0), 2);
}
