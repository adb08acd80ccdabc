// A page's first layout is granted its time by what its page process lays out, told before the
// answer (page_wire::Working, PageDeadline.hpp): words nobody sees buy the layout no deadline.
// The page process's side is served here on a socket pair, in a thread of the test program.
#include "platform/web/PageChannel.hpp"
#include "platform/web/PageDeadline.hpp"
#include "platform/web/PageServer.hpp"
#include "platform/web/PageWire.hpp"
#include "platform/web/internal/HTMLPageBounds.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/web/RepeatedText.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using PageDeadlineTest = PlatformTest;

// page_server::serve on one end of a socket pair, the other end the app's; its processor limit
// (which the server moves on before each request) is the test program's again at the end.
class ServedPages {
public:
    ServedPages()
    {
        ::getrlimit(RLIMIT_CPU, &limit_);
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets_), 0);
        server_ = std::thread([socket = sockets_[1]] { page_server::serve(socket); });
        const auto greeting = page_channel::read(sockets_[0], false, std::nullopt);
        EXPECT_TRUE(greeting && greeting->kind == page_wire::Kind::ready);
    }
    ~ServedPages()
    {
        ::close(sockets_[0]); // the server's read ends, and with it the server
        server_.join();
        ::close(sockets_[1]);
        ::setrlimit(RLIMIT_CPU, &limit_);
    }

    // The frames that answer a page: what its layout costs, then the layout.
    std::pair<std::optional<page_wire::Working>, std::optional<page_wire::LaidOut>> open(const std::string& html)
    {
        const page_wire::PageRequest request{html, URL::fromString("https://pages.example/a.html"), {375, 700}};
        if (!page_channel::write(sockets_[0], page_wire::framed(page_wire::Kind::page, page_wire::encode(request)),
                                 std::nullopt)) {
            return {};
        }
        const auto told = page_channel::read(sockets_[0], false, std::nullopt);
        const auto answer = told ? page_channel::read(sockets_[0], false, std::nullopt) : std::nullopt;
        return {told && told->kind == page_wire::Kind::working ? page_wire::readWorking(told->body) : std::nullopt,
                answer && answer->kind == page_wire::Kind::laidOut ? page_wire::readLaidOut(answer->body)
                                                                   : std::nullopt};
    }

private:
    int sockets_[2] = {-1, -1};
    std::thread server_;
    rlimit limit_{};
};

TEST_F(PageDeadlineTest, HiddenWordsBuyNoDeadline)
{
    // 80,000 one-letter words: three more deadlines by the count of the page's nodes.
    const std::string words = times(80000, "a ");
    const std::string paragraph = "<p>What is seen.</p>";
    ASSERT_GT(pageDeadlineTimes(static_cast<double>(html_page::readText("<p>" + words + "</p>").nodes)), 4);
    const struct {
        const char* name;
        std::string html;
        bool moreTime; // for its layout
    } cases[] = {
        {"under display:none", "<div style=\"display:none\">" + words + "</div>" + paragraph, false},
        {"under a class that hides", "<style>.x{display:none}</style><div class=\"x\">" + words + "</div>" + paragraph,
         false},
        {"shown", "<div>" + words + "</div>" + paragraph, true},
    };
    ServedPages served;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [working, laidOut] = served.open(c.html);
        ASSERT_TRUE(working) << "the page process tells what the layout costs before it answers";
        ASSERT_TRUE(laidOut);
        EXPECT_TRUE(laidOut->whole);
        if (c.moreTime) {
            EXPECT_GT(pageDeadlineTimes(working->work), 2);
        } else {
            EXPECT_LT(working->work, 20u);
            EXPECT_LT(pageDeadlineTimes(working->work), 1.01);
        }
    }
}

} // namespace
