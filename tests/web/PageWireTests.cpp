// What the app reads of its page process's answers: what was written reads back the same, and an
// answer that breaks the wire in any way reads as nothing.
#include "platform/ui/text/UIFont.hpp"
#include "platform/web/PageWire.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class PageWireTest : public PlatformTest {
protected:
    static page_wire::LaidOut sample()
    {
        page_wire::LaidOut laidOut;
        laidOut.size = {375, 1200};
        laidOut.whole = false;
        HTMLDocument::TextRun run;
        run.text = "Card progress 卡片";
        run.frame = {16, 20.5, 200, 24};
        run.link = URL::fromString("https://pages.example/next.html");
        run.font = UIFont::font("Roboto-Bold", 24);
        run.color = UIColor(0.1, 0.2, 0.3, 1);
        laidOut.runs.push_back(run);
        run.text = "plain";
        run.link.reset();
        run.font.reset();
        laidOut.runs.push_back(run);
        laidOut.links.push_back({{0, 300, 100, 80}, *URL::fromString("https://pages.example/picture-link")});
        laidOut.pictures.push_back(*URL::fromString("https://pages.example/a.png"));
        return laidOut;
    }
    // A number as the wire writes it.
    static std::string bytesOf(double value)
    {
        return page_wire::encode(page_wire::LayoutRequest{{value, 0}}).substr(0, 8);
    }
    // A text as the wire writes it: its length, then its bytes.
    static std::string written(const std::string& text)
    {
        std::string bytes;
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>(text.size() >> shift));
        }
        return bytes + text;
    }
    static std::string replaced(std::string bytes, const std::string& from, const std::string& to)
    {
        const auto at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
    }
};

TEST_F(PageWireTest, ALayoutReadsBackAsItWasWritten)
{
    const auto written = sample();
    const auto read = page_wire::readLaidOut(page_wire::encode(written));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size, written.size);
    EXPECT_EQ(read->whole, written.whole);
    ASSERT_EQ(read->runs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read->runs[i].text, written.runs[i].text);
        EXPECT_EQ(read->runs[i].frame, written.runs[i].frame);
        EXPECT_EQ(read->runs[i].link, written.runs[i].link);
        EXPECT_EQ(read->runs[i].font, written.runs[i].font);
        EXPECT_EQ(read->runs[i].color, written.runs[i].color);
    }
    ASSERT_EQ(read->links.size(), 1u);
    EXPECT_EQ(read->links[0].frame, written.links[0].frame);
    EXPECT_EQ(read->links[0].link, written.links[0].link);
    EXPECT_EQ(read->pictures, written.pictures);
    EXPECT_TRUE(read->anew);
    EXPECT_TRUE(read->redrawn.empty());

    // Pictures drawn into their boxes: no runs or links, the boxes drawn again.
    page_wire::LaidOut placed;
    placed.size = written.size;
    placed.anew = false;
    placed.redrawn = {{8, 300.5, 24, 24}, {8, 1100, 24, 24}};
    const auto readPlaced = page_wire::readLaidOut(page_wire::encode(placed));
    ASSERT_TRUE(readPlaced);
    EXPECT_FALSE(readPlaced->anew);
    EXPECT_EQ(readPlaced->redrawn, placed.redrawn);
    EXPECT_TRUE(readPlaced->runs.empty());

    const page_wire::Pixels pixels{2, 1, 2, {0xFF102030, 0x80000000}};
    const auto drawn = page_wire::readPixels(page_wire::encode(pixels));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->width, 2);
    EXPECT_EQ(drawn->height, 1);
    EXPECT_EQ(drawn->scale, 2);
    EXPECT_EQ(drawn->pixels, pixels.pixels);
}

// A page's picture goes to its page process as the bytes the app fetched (the process decodes
// them), within their bound; the layout says when pictures the process has wait to be decoded.
TEST_F(PageWireTest, APictureGoesAsItsBytesWithinTheirBound)
{
    const URL address = *URL::fromString("https://pages.example/a.gif");
    const Data bytes{'G', 'I', 'F', 0, 0xFF};
    const std::string body = page_wire::encode(page_wire::Picture{address, bytes});
    const auto read = page_wire::readPicture(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->address, address);
    EXPECT_EQ(read->bytes, bytes);
    EXPECT_FALSE(page_wire::readPicture(body.substr(0, body.size() - 1))) << "cut short";
    EXPECT_TRUE(page_wire::readPicture(page_wire::encode(page_wire::Picture{address, Data(page_wire::maxPictureBytes)})));
    EXPECT_FALSE(page_wire::readPicture(page_wire::encode(page_wire::Picture{address, Data(page_wire::maxPictureBytes + 1)})));

    auto waiting = sample();
    waiting.picturesWaiting = true;
    EXPECT_TRUE(page_wire::readLaidOut(page_wire::encode(waiting))->picturesWaiting);
    EXPECT_FALSE(page_wire::readLaidOut(page_wire::encode(sample()))->picturesWaiting);
}

// A sound page process writes only what the app reads: whatever a page makes of its text and its
// addresses, the layout reaches the app (text made UTF-8, a picture past the wire's bound left
// out, a link past it carried as one nothing opens, its text kept; a picture written into its address within the bound of a
// picture's, the pictures within their bound together), and so does the page the app sends.
TEST_F(PageWireTest, WhatAPageProcessWritesTheAppReads)
{
    const auto far = URL::fromString("data:image/png;base64," + std::string(page_wire::maxPictureAddressBytes, 'A'));
    const auto inAddress = URL::fromString("data:image/png;base64," + std::string(80 * 1024, 'A'));
    const auto longLink = URL::fromString("https://pages.example/?q=" + std::string(70 * 1024, 'q'));
    ASSERT_TRUE(far && longLink);
    auto laidOut = sample();
    laidOut.runs[0].text = "Caf\xE9 au lait";
    laidOut.runs[1].link = longLink;
    laidOut.runs[1].text = std::string(page_wire::maxTextBytes - 1, 'x') + "\xE4\xB8\xAD"; // cut before the 中
    laidOut.links.insert(laidOut.links.begin(), {{0, 0, 10, 10}, *longLink});
    laidOut.pictures.insert(laidOut.pictures.begin(), *far);
    laidOut.pictures.push_back(*inAddress);
    laidOut.pictures.push_back(*URL::fromString("https://pages.example/b.png"));
    // Placed past any page by its style: left out.
    laidOut.runs.push_back(laidOut.runs[0]);
    laidOut.runs.back().frame = {0, -3e7, 10, 10};
    laidOut.links.push_back({{3e7, 0, 10, 10}, *URL::fromString("https://pages.example/far")});

    const auto read = page_wire::readLaidOut(page_wire::encode(laidOut));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->runs.size(), 2u);
    EXPECT_EQ(read->runs[0].text, "Caf\xEF\xBF\xBD au lait");
    EXPECT_EQ(read->runs[0].link, laidOut.runs[0].link);
    EXPECT_EQ(read->runs[1].text, std::string(page_wire::maxTextBytes - 1, 'x'));
    EXPECT_EQ(read->runs[1].link, URL::fromString(page_wire::linkNotCarried)) << "a link nothing opens";
    ASSERT_EQ(read->links.size(), 2u);
    EXPECT_EQ(read->links[0].link, URL::fromString(page_wire::linkNotCarried));
    EXPECT_EQ(read->links[1].link, laidOut.links[1].link);
    EXPECT_EQ(read->pictures, (std::vector<URL>{*URL::fromString("https://pages.example/a.png"), *inAddress,
                                                *URL::fromString("https://pages.example/b.png")}));
    // Pictures written into their addresses, more than an answer carries together: the first ones.
    const std::size_t each = page_wire::maxPictureAddressBytes - 64;
    const auto big = [&](char c) { return *URL::fromString("data:image/png;base64," + std::string(each, c)); };
    page_wire::LaidOut many;
    for (char c = 'A'; c < 'A' + 10; ++c) {
        many.pictures.push_back(big(c));
    }
    const auto carried = page_wire::readLaidOut(page_wire::encode(many));
    ASSERT_TRUE(carried);
    ASSERT_EQ(carried->pictures.size(), page_wire::maxPictureAddressesBytes / (each + 22));
    EXPECT_EQ(carried->pictures.back(), many.pictures[carried->pictures.size() - 1]);

    const auto page = page_wire::readPageRequest(
        page_wire::encode(page_wire::PageRequest{"<p>Caf\xE9</p>", URL::fromString("https://pages.example/"), {375, 700}}));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->html, "<p>Caf\xEF\xBF\xBD</p>");
}

TEST_F(PageWireTest, AnAnswerThatBreaksTheWireReadsAsNothing)
{
    const std::string good = page_wire::encode(sample());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto with = [](auto change) {
        auto laidOut = sample();
        change(laidOut);
        return page_wire::encode(laidOut);
    };
    const struct {
        const char* name;
        std::string body;
    } layouts[] = {
        {"a byte more", good + "x"},
        {"a frame not a number", replaced(good, bytesOf(20.5), bytesOf(nan))},
        {"an infinite size", with([](page_wire::LaidOut& l) { l.size.height = std::numeric_limits<double>::infinity(); })},
        {"a negative width", replaced(good, bytesOf(100), bytesOf(-5))},
        {"a page taller than any", with([](page_wire::LaidOut& l) { l.size.height = 1e12; })},
        {"a run far off the page", replaced(good, bytesOf(20.5), bytesOf(1e300))},
        {"text that is not UTF-8", replaced(good, "plain", "pl\xC3(n")},
        {"a picture's address past the bound",
         replaced(good, written("https://pages.example/a.png"),
                  written("https://pages.example/" + std::string(page_wire::maxPictureAddressBytes, 'x')))},
        {"a colour past 1", replaced(good, bytesOf(0.1), bytesOf(2.0))},
        {"more runs than a page keeps", with([](page_wire::LaidOut& l) { l.runs.resize(HTMLDocument::maxRuns + 1, l.runs[1]); })},
        {"more link areas than kept", with([](page_wire::LaidOut& l) { l.links.resize(HTMLDocument::maxLinkAreas + 1, l.links[0]); })},
        {"a font that is not the app's", replaced(good, "Roboto-Bold", "Roboto-Bolt")},
        {"a relative link", replaced(good, "https://pages.example/next.html", "next.html" + std::string(22, '/'))},
        {"a picture's address that is no address", replaced(good, "https://pages.example/a.png", std::string(27, ' '))},
        {"boxes drawn again beside a new layout", with([](page_wire::LaidOut& l) { l.redrawn = {{0, 0, 10, 10}}; })},
        {"runs without a new layout", with([](page_wire::LaidOut& l) { l.anew = false; })},
        {"link areas without a new layout", with([](page_wire::LaidOut& l) {
             l.anew = false;
             l.runs.clear();
         })},
        {"a box drawn again not a number", replaced(with([](page_wire::LaidOut& l) {
                                                        l.anew = false;
                                                        l.runs.clear();
                                                        l.links.clear();
                                                        l.redrawn = {{0, 7.25, 10, 10}};
                                                    }),
                                                    bytesOf(7.25), bytesOf(nan))},
        {"more boxes drawn again than kept", with([](page_wire::LaidOut& l) {
             l.anew = false;
             l.runs.clear();
             l.links.clear();
             l.redrawn.resize(page_wire::maxRedrawnBoxes + 1, CGRect{0, 0, 1, 1});
         })},
        {"a flag that is neither", replaced(good, std::string("\x01\x1f\x00\x00\x00", 5), std::string("\x02\x1f\x00\x00\x00", 5))},
    };
    for (const auto& c : layouts) {
        EXPECT_FALSE(page_wire::readLaidOut(c.body)) << c.name;
    }
    // Pictures' addresses the app would keep more than once, or past their bound together: nine
    // within it, one of them made longer.
    EXPECT_FALSE(page_wire::readLaidOut(with([](page_wire::LaidOut& l) { l.pictures.push_back(l.pictures[0]); })))
        << "an address twice";
    const auto address = [](char c, std::size_t bytes) {
        return "https://pages.example/" + std::string(bytes - 22, c);
    };
    const std::size_t each = page_wire::maxPictureAddressesBytes / 9 - 64;
    page_wire::LaidOut nine;
    for (char c = 'a'; c < 'a' + 9; ++c) {
        nine.pictures.push_back(*URL::fromString(address(c, each)));
    }
    const std::string within = page_wire::encode(nine);
    ASSERT_TRUE(page_wire::readLaidOut(within));
    EXPECT_FALSE(page_wire::readLaidOut(
        replaced(within, written(address('a', each)), written(address('a', page_wire::maxPictureAddressBytes)))))
        << "addresses past their bound together";
    // Every answer cut short.
    for (std::size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(page_wire::readLaidOut(std::string_view(good).substr(0, length))) << "cut at " << length;
    }

    const page_wire::Pixels pixels[] = {
        {2, 2, 1, {1, 2, 3}},            // fewer pixels than its size
        {0, 0, 1, {}},                   // none
        {1, 1, nan, {1}},                // a scale not a number
        {1, 1, 0, {1}},                  // no scale
        {70000, 1, 1, {}},               // wider than any picture
    };
    for (const auto& p : pixels) {
        EXPECT_FALSE(page_wire::readPixels(page_wire::encode(p))) << p.width << " x " << p.height << " @" << p.scale;
    }
    // Pixels claimed beyond the bytes there are.
    const std::string tile = page_wire::encode(page_wire::Pixels{2, 2, 1, {1, 2, 3, 4}});
    EXPECT_FALSE(page_wire::readPixels(tile.substr(0, tile.size() - 1)));

    // Headers: a kind the other side does not send, a body past what it may send.
    const std::string laidOutHeader = page_wire::framed(page_wire::Kind::laidOut, "").substr(0, page_wire::headerBytes);
    EXPECT_TRUE(page_wire::readHeader(laidOutHeader, false));
    EXPECT_FALSE(page_wire::readHeader(laidOutHeader, true)) << "the app sends no layout";
    EXPECT_FALSE(page_wire::readHeader(page_wire::framed(page_wire::Kind::page, "").substr(0, 5), false));
    EXPECT_FALSE(page_wire::readHeader(std::string("\x05\x00\x00\x00\x63", 5), false)) << "an unknown kind";
    EXPECT_FALSE(page_wire::readHeader(std::string("\xff\xff\xff\x7f\x0b", 5), false)) << "2 GiB of layout";
    EXPECT_FALSE(page_wire::readHeader(std::string("\x00\x00", 2), false));

    // What a layout costs: four bytes exactly, and told by the page process alone.
    const std::string told = page_wire::encode(page_wire::Working{266237});
    EXPECT_EQ(page_wire::readWorking(told)->work, 266237u);
    EXPECT_FALSE(page_wire::readWorking(told.substr(0, 3)));
    EXPECT_FALSE(page_wire::readWorking(told + "x"));
    const std::string workingHeader = page_wire::framed(page_wire::Kind::working, told).substr(0, page_wire::headerBytes);
    EXPECT_TRUE(page_wire::readHeader(workingHeader, false));
    EXPECT_FALSE(page_wire::readHeader(workingHeader, true));
}

} // namespace
