// What request bodies cost the server peer: each is held once, from the socket to the behaviour
// and the record of requests, and all of them together stay within one budget.
#include "devserver/DevServer.hpp"
#include "tests/devserver/TestHttp.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace test_http;
using namespace std::chrono_literals;

namespace {

// An image upload as the app sends it whose body is exactly `size` bytes.
Request uploadOfSize(std::size_t size)
{
    Request request;
    request.method = "POST";
    request.target = "/common/upload?uploadType=USER_IDENTITY";
    request.contentType = "multipart/form-data; boundary=XyZ";
    const std::string head = "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"upload.png\"\r\n"
                             "Content-Type: image/png\r\n\r\n\xFF\xD8\xFF";
    const std::string tail = "\r\n--XyZ--\r\n";
    request.body = head + std::string(size - head.size() - tail.size(), 'j') + tail;
    return request;
}

// A figure of /proc/self/status in bytes ("VmHWM": the peak of resident memory since the last
// resetPeak(); "VmRSS": now), or nullopt where the system does not give it.
std::optional<std::size_t> memoryFigure(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    std::size_t kilobytes = 0;
    while (status >> key) {
        if (key == name + ":" && status >> kilobytes) return kilobytes * 1024;
        status.ignore(256, '\n');
    }
    return std::nullopt;
}

bool resetPeak()
{
    std::ofstream refs("/proc/self/clear_refs");
    return static_cast<bool>(refs << "5" << std::flush);
}

} // namespace

// Four uploads at the largest body the peer takes, held by the peer at once: the process grows
// by less than twice their size (it grew by five times and more when each body was copied on
// its way to the behaviour).
TEST(BodyMemory, FourBodiesAtTheCapCostLessThanTwiceTheirSize)
{
    const std::size_t cap = DevServer::Options{}.maxBodyBytes;
    // The connections are made first and sent on one after another, however slowly: no clock of
    // the transport is at stake here.
    DevServer server({.readTimeout = 10min, .headTimeout = 10min, .minBodyBytesPerSecond = 1});
    const int port = server.start();
    ASSERT_GT(port, 0);
    std::vector<std::string> requests;
    std::vector<std::unique_ptr<Connection>> connections;
    for (int i = 0; i < 4; ++i) {
        server.script("POST", "/common/upload", Answer::envelope(200, "", R"(["/files/a.jpg"])").held());
        requests.push_back(uploadOfSize(cap).bytes());
        connections.push_back(std::make_unique<Connection>(port));
        ASSERT_TRUE(connections.back()->connected());
    }
    if (!resetPeak() || !memoryFigure("VmRSS")) {
        GTEST_SKIP() << "this system does not report the peak memory of a process";
    }
    const std::size_t before = *memoryFigure("VmRSS");
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(connections[i]->send(requests[i]));
    }
    ASSERT_TRUE(server.waitForReceived(4, 60s));
    const std::size_t grown = *memoryFigure("VmHWM") - before;
    server.releaseHeld();
    for (const auto& connection : connections) {
        const auto replies = repliesIn(connection->readUntilClosed().value_or(""));
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].status, 200);
    }
    const auto recorded = server.received();
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[0].files.size(), 1u);
    std::printf("four bodies of %zu bytes held at once: the process grew by %zu bytes (%.2f times their size)\n", cap,
                grown, static_cast<double>(grown) / static_cast<double>(4 * cap));
    EXPECT_LT(grown, 2 * 4 * cap);
}

// Bodies held at once share one budget, charged as their bytes arrive: a request whose body
// would pass it is answered 503, of a declared length or chunked, while a smaller one still fits; the bytes come back once the answers are
// sent (the record of requests keeps no body past its share of the budget).
TEST(BodyMemory, ABodyThatWouldPassTheBudgetIsAnswered503)
{
    constexpr std::size_t kMiB = 1024 * 1024;
    DevServer server({.maxBodyBytes = kMiB, .bodyBudget = 2 * kMiB + kMiB / 2});
    const int port = server.start();
    ASSERT_GT(port, 0);
    std::vector<std::unique_ptr<Connection>> held;
    for (int i = 0; i < 2; ++i) {
        server.script("POST", "/common/upload", Answer::envelope(200, "", R"(["/files/a.jpg"])").held());
        held.push_back(std::make_unique<Connection>(port));
        ASSERT_TRUE(held.back()->send(uploadOfSize(kMiB).bytes()));
    }
    ASSERT_TRUE(server.waitForReceived(2, 30s));

    const std::string quarter(kMiB / 4, 'j');
    const std::string chunk = "40000\r\n" + quarter + "\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        {"a declared body of 1 MiB", "POST /common/upload HTTP/1.1\r\nContent-Length: 1048576\r\n\r\n" + std::string(kMiB, 'j'),
         503},
        {"a chunked body whose third quarter passes",
         "POST /common/upload HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk + chunk + chunk + "0\r\n\r\n", 503},
        {"a body of a quarter MiB", uploadOfSize(kMiB / 4).bytes(), 200},
    };
    for (const auto& c : cases) {
        Connection connection(port);
        ASSERT_TRUE(connection.send(c.bytes)) << c.name;
        connection.finishSending();
        const auto replies = repliesIn(connection.readUntilClosed().value_or(""));
        ASSERT_EQ(replies.size(), 1u) << c.name;
        EXPECT_EQ(replies[0].status, c.status) << c.name;
    }

    server.releaseHeld();
    for (const auto& connection : held) {
        EXPECT_EQ(repliesIn(connection->readUntilClosed().value_or("")).at(0).status, 200);
    }
    const auto again = roundTrip(port, uploadOfSize(kMiB));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}
