#include "tests/devserver/PortSiege.hpp"

#include "devserver/http/HttpListener.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <cstdio>
#include <fstream>

namespace test_http {

std::string answerLargerThanTheBuffers()
{
    // The most a connection's send buffer grows to (tcp_wmem's largest), and room for what the
    // client's small receive buffer and the wire hold.
    std::size_t smallest = 0, initial = 0, largest = 4 * 1024 * 1024;
    std::ifstream("/proc/sys/net/ipv4/tcp_wmem") >> smallest >> initial >> largest;
    return std::string(largest + 1024 * 1024, 'a');
}

std::vector<std::unique_ptr<Connection>> nonReaders(int port, std::size_t count, const std::string& target,
                                                    const std::string& from, std::size_t requests)
{
    Request request;
    request.target = target;
    std::string pipelined;
    for (std::size_t i = 0; i < requests; ++i) {
        pipelined += request.bytes(/*close*/ false);
    }
    std::vector<std::unique_ptr<Connection>> connections;
    for (std::size_t i = 0; i < count; ++i) {
        connections.push_back(std::make_unique<Connection>(port, from, 4096));
        connections.back()->send(pipelined);
    }
    return connections;
}

std::vector<std::unique_ptr<Connection>> stalledBodies(int port, const std::vector<std::string>& addresses,
                                                       std::size_t perAddress, const std::string& target,
                                                       std::size_t size)
{
    const std::string head = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n"
                             "Content-Length: " + std::to_string(size) + "\r\n\r\n";
    const std::string allButTheLast = head + std::string(size - 1, 'b');
    std::vector<std::unique_ptr<Connection>> connections;
    for (std::size_t i = 0; i < perAddress; ++i) {
        for (const auto& from : addresses) {
            connections.push_back(std::make_unique<Connection>(port, from));
            connections.back()->send(allButTheLast); // one refused may be closed before all is sent
        }
    }
    return connections;
}

DevServer::Options siegeOptions()
{
    using namespace std::chrono_literals;
    return {.readTimeout = 10min,
            .headTimeout = 10min,
            .maxBodyBytes = kSiegeBodyBytes,
            .bodyBudget = 32 * kSiegeBodyBytes,
            .sendStallTimeout = 10min};
}

std::optional<PortSiege> besiege(DevServer& server, std::size_t bodySize)
{
    const std::size_t places = devserver::HttpListenerLimits{}.maxConnectionsPerAddress;
    const std::string big = answerLargerThanTheBuffers();
    for (std::size_t i = 0; i < places; ++i) {
        server.script("GET", "/siege", Answer::raw(200, big, "application/json"));
    }
    server.clearReceived();
    PortSiege siege;
    // Which step of the siege never came is said on standard error.
    const auto notYet = [](const char* what) {
        std::fprintf(stderr, "besiege: %s, within the bound\n", what);
        return std::nullopt;
    };
    siege.nonReading = nonReaders(server.port(), places, "/siege");
    if (!server.waitForReceived(places, kRealTimeBoundDuration)) return notYet("not every non-reader's request was received");
    siege.stalled = stalledBodies(server.port(), {"127.0.0.2", "127.0.0.3"}, 16, "/card/active", bodySize);
    if (!server.waitForAccepted(places + siege.stalled.size(), kRealTimeBoundDuration)) {
        return notYet("not every stalled body's connection was accepted");
    }
    // Bodies beyond the network's share (and its places) wait for one another to stall, and are
    // refused when none does in time: the siege stands once they have been, and the bodies left
    // have stalled.
    if (!server.waitForStalledBodyBytes(bodySize, kRealTimeBoundDuration)) return notYet("no body stalled whole");
    server.clearReceived();
    return siege;
}

} // namespace test_http
