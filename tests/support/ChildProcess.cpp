/*
 * Runs a program through posix_spawn with its standard streams tied to pipes, and gathers what it
 * prints and how it exits. The constructor builds the pipes, the arguments and the environment,
 * and keeps the parent's ends. readLine() takes output a line at a time and leaves the surplus in
 * buffer_, which wait() puts first in its result. finish() reaps the child and sets pid_ back to
 * -1; the destructor kills and reaps one not yet reaped.
 */
#include "tests/support/ChildProcess.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

extern char** environ;

namespace {

// The part before the first '=': "PATH=/bin" gives "PATH", and an entry without '=' comes back
// whole.
std::string nameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

} // namespace

std::filesystem::path builtProgram(const std::string& name)
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           Errors errors, const std::filesystem::path& workingFolder)
{
    int in[2];
    int out[2];
    // -1 marks a pipe that was not made, as when the streams are merged; the tests of err below
    // rely on it.
    int err[2] = {-1, -1};
    // Close-on-exec, so that another child started meanwhile holds no end of it (the dup
    // onto standard input is not).
    if (::pipe2(in, O_CLOEXEC) != 0) {
        return;
    }
    if (::pipe(out) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    if (errors == Errors::separate && ::pipe(err) != 0) {
        for (const int end : {in[0], in[1], out[0], out[1]}) {
            ::close(end);
        }
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors == Errors::separate ? err[1] : out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (err[0] >= 0) {
        posix_spawn_file_actions_addclose(&actions, err[0]);
    }
    if (!workingFolder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    }
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> entries(environment);
    // With "A=1" in environment and A=0 and B=2 inherited, the child gets A=1 and B=2.
    for (char** entry = environ; *entry; ++entry) {
        const std::string inherited = *entry;
        bool replaced = false;
        for (const auto& own : environment) {
            replaced = replaced || nameOf(own) == nameOf(inherited);
        }
        if (!replaced) {
            entries.push_back(inherited);
        }
    }
    // Filled only after entries has stopped growing, since push_back could move the strings these
    // pointers lead to.
    std::vector<char*> envp;
    for (auto& entry : entries) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    in_ = in[1];
    ::close(out[1]);
    // The parent's copy of the write end is closed first; while it stayed open, reading out_ would
    // never reach its end.
    out_ = out[0];
    if (err[1] >= 0) {
        ::close(err[1]);
        err_ = err[0];
    }
}

ChildProcess::~ChildProcess()
{
    closeInput();
    // kill() with pid -1 would signal every process it may reach, so a child never started or
    // already reaped is skipped.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) {
        ::close(out_);
    }
    if (err_ >= 0) {
        ::close(err_);
    }
}

std::string ChildProcess::readLine()
{
    for (;;) {
        if (const auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        pollfd fd{out_, POLLIN, 0};
        char chunk[4096];
        if (::poll(&fd, 1, static_cast<int>(kRealTimeBound * 1000)) <= 0) {
            return "";
        }
        const ssize_t got = ::read(out_, chunk, sizeof chunk);
        // At the end of the output, a last line without a newline is returned once, then "".
        if (got <= 0) {
            return std::exchange(buffer_, "");
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}

bool ChildProcess::writeInput(const std::string& text)
{
    // A child that has gone must fail the write, not end the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    for (std::size_t done = 0; done < text.size();) {
        // A pipe may take only part of the text, so the rest is offered again from done.
        const ssize_t wrote = in_ < 0 ? -1 : ::write(in_, text.data() + done, text.size() - done);
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

void ChildProcess::closeInput()
{
    if (in_ >= 0) {
        ::close(in_);
        in_ = -1;
    }
}

int ChildProcess::finish(int signal)
{
    closeInput();
    if (signal) {
        ::kill(pid_, signal);
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // A reaped pid may be given to another process, which the destructor must not kill.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildProcess::Result ChildProcess::wait()
{
    closeInput();
    Result result;
    result.out = std::exchange(buffer_, "");
    struct Stream {
        int fd;
        std::string* text;
    };
    // Both pipes are polled together: a child blocked on a full one would never get to close the
    // other.
    std::vector<Stream> open;
    open.push_back({out_, &result.out});
    if (err_ >= 0) {
        open.push_back({err_, &result.err});
    }
    while (!open.empty()) {
        std::vector<pollfd> fds;
        for (const auto& stream : open) {
            fds.push_back({stream.fd, POLLIN, 0});
        }
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(kRealTimeBound * 1000));
        if (ready == 0) {
            return result; // silent for the whole bound: the destructor kills the child
        }
        if (ready < 0) {
            continue; // a signal
        }
        // Backwards, so that erasing an entry leaves the lower indexes of open in step with fds.
        for (std::size_t index = fds.size(); index-- > 0;) {
            if (!fds[index].revents) {
                continue;
            }
            char chunk[4096];
            const ssize_t got = ::read(fds[index].fd, chunk, sizeof chunk);
            if (got <= 0) {
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(index));
            } else {
                open[index].text->append(chunk, static_cast<std::size_t>(got));
            }
        }
    }
    result.status = finish(0);
    return result;
}
