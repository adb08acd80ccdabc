#pragma once
// The page processes (vorlix-page) this test program runs, as the system sees them, and what
// they and the program hold in memory and have worked: for tests that bound how many are alive,
// how much memory the app and its helpers take together and how long a page keeps one at work.
//
//     EXPECT_LE(runningPageHelpers().size(), PageProcess::maxAlive);
//     EXPECT_LE(residentWithPageHelpers(), bound);
#include "platform/web/PageWatch.hpp"

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// The resident memory (VmRSS) of a process, in bytes; 0 once it has gone.
inline std::size_t residentBytes(pid_t pid)
{
    return PageWatch::memoryOf(pid, "VmRSS");
}

// The processor time a process has used (user and system), in seconds; 0 once it has gone.
inline double processorSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    // After the name: its state, then fields 4 to 13, then utime and stime (14 and 15).
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 14 && fields >> field; ++i) {
    }
    unsigned long long user = 0;
    unsigned long long system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The children of this program that run vorlix-page and have not ended (a zombie not yet
// reaped has ended).
inline std::vector<pid_t> runningPageHelpers()
{
    std::vector<pid_t> helpers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // "pid (comm) state ppid ...": the name in brackets may hold blanks, so read after it.
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) {
            continue;
        }
        char state = 0;
        long parent = 0;
        std::istringstream rest(line.substr(close + 1));
        rest >> state >> parent;
        if (line.substr(open + 1, close - open - 1) == "vorlix-page" && parent == ::getpid() && state != 'Z' &&
            state != 'X') {
            helpers.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return helpers;
}

// The resident memory of this program and of its running page processes, in bytes.
inline std::size_t residentWithPageHelpers()
{
    std::size_t total = residentBytes(::getpid());
    for (const pid_t helper : runningPageHelpers()) {
        total += residentBytes(helper);
    }
    return total;
}
