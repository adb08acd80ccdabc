#pragma once
// Operator commands read from a file descriptor (standard input) on a thread of their own:
// each line is handed to `run` and its answer, when not empty, to `answer`, in order. Reading
// ends at the end of the input or at stop(). A line longer than kLongestLine bytes is not run:
// its answer is an error line.
//
//     OperatorInput input(STDIN_FILENO, [&](auto& line) { return sandbox.operatorCommand(line); },
//                         [](auto& answer) { std::cout << answer << std::endl; });
#include <functional>
#include <string>
#include <thread>

namespace devserver {

class OperatorInput {
public:
    static constexpr std::size_t kLongestLine = 4096;

    OperatorInput(int fd, std::function<std::string(const std::string& line)> run,
                  std::function<void(const std::string& answer)> answer);
    ~OperatorInput(); // stop()
    OperatorInput(const OperatorInput&) = delete;
    OperatorInput& operator=(const OperatorInput&) = delete;

    // Ends the reading; waits for the command under way. Lines not yet read are not run.
    void stop();
    // Waits until the input has ended and every line of it has run (or stop() was called).
    void waitForEnd();

private:
    void read();
    // Runs a whole line and hands on its answer; a line that was too long only gets the error.
    void endLine(const std::string& line, bool tooLong);

    int fd_;
    int wake_[2] = {-1, -1}; // stop() writes to [1]; the reader polls [0] beside fd_
    std::function<std::string(const std::string&)> run_;
    std::function<void(const std::string&)> answer_;
    std::thread reader_;
};

} // namespace devserver
