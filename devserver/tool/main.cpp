// vorlix-devserver: the local peer of the app's server API as a program, for running the app
// against it by hand. Prints "listening on 127.0.0.1:PORT" first, then one line per request;
// runs until SIGINT or SIGTERM. Its standard input takes the operator's commands, one per line
// ("help" lists them; SandboxOperator.hpp), each answered with one line on standard output; the
// end of the input ends only the commands. Every text of a request it prints (the request lines, the
// address of a code it sends) has its control characters escaped. Its state is kept in the
// SQLite file of --database (created if need be), else in memory for the run; it starts with the
// peer's catalogue and demo accounts (devserver/catalogue/DemoState.hpp), written into a store
// that has none, as vorlix's own peer does. A --database file it cannot open for writing, or a
// damaged one (Store.hpp), stops it at start with a line naming the file and why (exit status 2). "--help" prints the usage on
// standard output and exits 0; a wrong argument prints it on standard error and exits 2.
#include "protocol/Secrets.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/operator/OperatorInput.hpp"
#include "devserver/http/RequestLog.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/catalogue/DemoState.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kUsage = "usage: vorlix-devserver [--port N] [--database FILE]   (N = 0: any free port)\n";

int usage()
{
    std::cerr << kUsage;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The store, its key and the pictures it writes are this user's alone (files 0600, folders 0700).
    ::umask(077);
    int port = 0;
    std::string database;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::string value;
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (argument == "--database" && i + 1 < argc) {
            database = argv[++i];
            continue;
        } else if (argument.rfind("--database=", 0) == 0) {
            database = argument.substr(11);
            continue;
        } else if (argument == "--port" && i + 1 < argc) {
            value = argv[++i];
        } else if (argument.rfind("--port=", 0) == 0) {
            value = argument.substr(7);
        } else {
            return usage();
        }
        char* end = nullptr;
        const long parsed = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || parsed < 0 || parsed > 65535) return usage();
        port = static_cast<int>(parsed);
    }
    if (const auto error = secretsConfigurationError()) {
        std::cerr << "vorlix-devserver: " << *error << "; not starting\n";
        return 2;
    }

    // The server's threads inherit this mask, so the two signals reach only the wait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The program reads no record of requests: it prints each one as it comes.
    DevServer server({.receivedLimit = 0, .databasePath = database});
    // Never an empty stand-in for the file asked for, nor half of a damaged one: what is done
    // would be lost at the exit.
    if (const auto problem = server.storeProblem()) {
        std::cerr << "vorlix-devserver: cannot open the database " << database << " for writing (" << *problem
                  << "); not starting\n";
        return 2;
    }
    std::mutex outputMutex;
    server.onRequest([&outputMutex](const ReceivedRequest& request) {
        const std::string line = devserver::describeForLog(request);
        std::lock_guard lock(outputMutex);
        std::cout << line << std::endl;
    });
    // No mail leaves the peer: the codes it sends are printed for the person at the app.
    server.sandbox().onCodeSent([&outputMutex](const std::string& address, const std::string& code) {
        std::lock_guard lock(outputMutex);
        std::cerr << "code for " << devserver::escapedForLog(address) << ": " << code << std::endl;
    });
    const int bound = server.start(port);
    if (bound < 0) {
        std::cerr << "vorlix-devserver: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // Seeded before the first line, so that a client that reads the port finds the catalogue.
    devserver::seedDemoState(server.sandbox());
    {
        std::lock_guard lock(outputMutex);
        std::cout << "listening on 127.0.0.1:" << bound << std::endl;
    }
    devserver::OperatorInput commands(
        STDIN_FILENO, [&server](const std::string& line) { return server.sandbox().operatorCommand(line); },
        [&outputMutex](const std::string& answer) {
            std::lock_guard lock(outputMutex);
            std::cout << answer << std::endl;
        });
    int received = 0;
    sigwait(&stopSignals, &received);
    commands.stop();
    server.stop();
    return 0;
}
