#pragma once
// The command line of the vorlix executable.
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct LaunchOptions {
    std::optional<std::string> server;   // --server URL: the API and web address
    std::vector<std::string> openUrls;   // --open-url LINK, in order
    std::optional<std::string> snapshot; // --snapshot FILE
    std::optional<std::string> journey;  // --journey FILE
    std::optional<std::string> pictures; // --pictures DIR (with --journey)
    bool window = false;                 // --window
    bool operatorCommands = false;       // --operator
    bool peerPort = false;               // --peer-port: the local server's TCP port opened whole
    bool help = false;                   // --help
};

// The options, or the reason the command line is not understood (an unknown flag, a flag
// without its argument, a stray argument, --pictures without --journey, --operator or --peer-port
// with --server).
std::variant<LaunchOptions, std::string> parseLaunchOptions(int argc, char** argv);

// What --help and a usage error print.
const char* launchUsage();
