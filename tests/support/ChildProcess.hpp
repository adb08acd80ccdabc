#pragma once
// A built program run as a child process, for tests of the executables themselves.
//
//     ChildProcess child({builtProgram("vorlix").string(), "--help"}, {"VORLIX_HOME=/tmp/x"});
//     const auto result = child.wait();   // exit status, standard output and error
#include <filesystem>
#include <string>
#include <vector>

// A program of the build, next to the running test executable.
std::filesystem::path builtProgram(const std::string& name);

class ChildProcess {
public:
    // Where the child's standard error goes: into the same pipe as its standard output, or
    // into a pipe of its own.
    enum class Errors { merged, separate };

    // Starts the program arguments[0] with the test's environment, in which each
    // "NAME=value" of `environment` replaces or adds that variable, in `workingFolder` (empty:
    // the test's own).
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 Errors errors = Errors::merged, const std::filesystem::path& workingFolder = {});
    ~ChildProcess(); // kills a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // The child's process id while it runs (until finish() or wait() has reaped it).
    int pid() const { return pid_; }

    // Writes to the child's standard input (a pipe of its own); false when the child no longer
    // reads it. closeInput() ends that input; finish() and wait() end it first.
    bool writeInput(const std::string& text);
    void closeInput();

    // The next line of standard output, waiting at most kRealTimeBound (tests/support/RealTimeBound.hpp);
    // "" at its end or on time-out.
    std::string readLine();

    // Sends the signal (if any) and returns the exit status (-1 when a signal ended it).
    int finish(int signal);

    struct Result {
        int status = -1; // the exit status; -1 when killed, by a signal or at the time-out
        std::string out;
        std::string err; // empty when merged into `out`
    };
    // Reads both streams to their end and waits for the exit. A child that writes nothing for
    // kRealTimeBound is hung: it is killed (status -1). A long run that keeps writing (a journey's
    // log) is never cut short.
    Result wait();

private:
    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string buffer_;
};
