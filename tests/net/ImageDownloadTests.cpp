#include "platform/foundation/RunLoop.hpp"
#include "platform/net/ImageDownload.hpp"
#include "tests/net/NetTestSupport.hpp"
#include "tests/support/PlatformTest.hpp"

#include <httplib.h>

#include <memory>
#include <optional>
#include <string>

using namespace net_test;

namespace {

class ImageDownloadTest : public PlatformTest {};

std::optional<image_download::Result> fetchAndWait(const std::string& address)
{
    auto outcome = std::make_shared<std::optional<image_download::Result>>();
    auto url = URL::fromString(address);
    EXPECT_TRUE(url.has_value()) << address;
    image_download::fetch(*url, [outcome](image_download::Result result) { *outcome = std::move(result); });
    EXPECT_FALSE(outcome->has_value()); // never inside the call
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return outcome->has_value(); }, kWait));
    return *outcome;
}

int errorCode(const std::optional<image_download::Result>& result)
{
    const auto* error = result ? std::get_if<HTTPError>(&*result) : nullptr;
    return error ? error->code : 0;
}

TEST_F(ImageDownloadTest, OnlyA2xxAnswerWithBytesCounts)
{
    LoopbackServer server;
    std::string accept;
    server.routes().Get("/icon.png", [&](const httplib::Request& request, httplib::Response& response) {
        accept = request.get_header_value("Accept");
        response.set_content(std::string("\x89PNG\r\n", 6), "image/png");
    });
    server.routes().Get("/missing.png", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("<html>not found</html>", "text/html");
    });
    server.routes().Get("/empty.png", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "image/png");
    });
    server.start();

    const auto ok = fetchAndWait(server.url("/icon.png"));
    ASSERT_TRUE(ok && std::holds_alternative<Data>(*ok));
    EXPECT_EQ(stringFromData(std::get<Data>(*ok)), std::string("\x89PNG\r\n", 6));
    EXPECT_EQ(accept, "image/*,*/*;q=0.8");

    EXPECT_EQ(errorCode(fetchAndWait(server.url("/missing.png"))), NSURLErrorBadServerResponse);
    EXPECT_EQ(errorCode(fetchAndWait(server.url("/empty.png"))), NSURLErrorBadServerResponse);
    EXPECT_EQ(errorCode(fetchAndWait("http://127.0.0.1:" + std::to_string(closedPort()) + "/a.png")),
              NSURLErrorCannotConnectToHost);
}

// Only web addresses, and none with a user name or password in it (never sent).
TEST_F(ImageDownloadTest, OnlyWebAddressesAreFetched)
{
    for (const char* address : {"#FFFFFFFF", "ftp://example.com/a.png", "file:///tmp/a.png", "icons/a.png", "https:///a",
                                "http://user:secret@127.0.0.1:9/a.png"}) {
        SCOPED_TRACE(address);
        auto url = URL::fromString(address);
        ASSERT_TRUE(url.has_value());
        EXPECT_FALSE(image_download::isFetchable(*url));
        EXPECT_EQ(errorCode(fetchAndWait(address)), NSURLErrorBadURL);
    }
    EXPECT_TRUE(image_download::isFetchable(*URL::fromString("HTTPS://cdn.example.com/a.png")));
}

TEST_F(ImageDownloadTest, ACancelledFetchEndsOnceAsCancelled)
{
    LoopbackServer server;
    auto gate = server.makeGate();
    server.routes().Get("/slow.png", [gate](const httplib::Request&, httplib::Response& response) {
        gate->wait();
        response.set_content("png", "image/png");
    });
    server.start();

    int calls = 0;
    int code = 0;
    auto request = image_download::fetch(*URL::fromString(server.url("/slow.png")), [&](image_download::Result result) {
        ++calls;
        code = std::holds_alternative<HTTPError>(result) ? std::get<HTTPError>(result).code : 0;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return gate->entered(); }, kWait));
    request->cancel();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return calls > 0; }, kWait));
    gate->open();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code, NSURLErrorCancelled);
}

} // namespace
