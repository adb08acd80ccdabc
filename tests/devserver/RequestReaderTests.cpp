// The request reader's clocks, on a socket pair: what they count and when they run out.
#include "devserver/http/BodyBudget.hpp"
#include "devserver/http/RequestReader.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>

using namespace std::chrono_literals;
using devserver::RequestReader;

namespace {

// Both ends of a connection: the test writes on `client`, the reader reads `server`.
struct SocketPair {
    SocketPair()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
            client = fds[0];
            server = fds[1];
        }
    }
    ~SocketPair()
    {
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
    }
    SocketPair(const SocketPair&) = delete;
    SocketPair& operator=(const SocketPair&) = delete;

    int client = -1;
    int server = -1;
};

} // namespace

// A request whose bytes are all waiting when its thread first reads them, after its head's
// time (a loaded machine ran the thread late): the bytes came in time and are read; one that
// sent nothing in that time is closed, and one that sent half its head is timed out.
TEST(RequestReader, BytesWaitingWhenTheHeadsTimeRunsOutCount)
{
    struct Case {
        const char* name;
        std::string sent;
        RequestReader::Outcome outcome;
    };
    const Case cases[] = {
        {"the whole request", "GET /front/common/update HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", RequestReader::Outcome::request},
        {"nothing", "", RequestReader::Outcome::closed},
        {"half a head", "GET /front/common/update HTTP/1.1\r\nHo", RequestReader::Outcome::timedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SocketPair pair;
        ASSERT_GE(pair.server, 0);
        ASSERT_EQ(::write(pair.client, c.sent.data(), c.sent.size()), static_cast<ssize_t>(c.sent.size()));
        const devserver::HttpListenerLimits limits{.readTimeout = 10min, .headTimeout = 100ms};
        devserver::BodyBudget budget(limits.bodyBudget);
        std::atomic<RequestReader::Clock::rep> heard{0};
        // Accepted longer ago than the head's time: the reading thread comes late.
        RequestReader reader(pair.server, limits, budget, [](devserver::BodyBudget::Lease& lease, std::size_t bytes) {
            return lease.grow(bytes);
        }, RequestReader::Clock::now() - 1s, heard);
        devserver::HttpRequestMessage message;
        EXPECT_EQ(reader.next(message), c.outcome);
        if (c.outcome == RequestReader::Outcome::request) {
            EXPECT_EQ(message.target, "/front/common/update");
        }
    }
}
