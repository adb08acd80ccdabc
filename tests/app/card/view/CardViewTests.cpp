// The card face: what it shows of a card and of a card product, its colours and geometry, its
// tap, and that a face given another card keeps nothing of the one before.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/base/view/TitleValueLabelView.hpp"
#include "app/card/detail/CardDetailViewController.hpp"
#include "app/card/view/CardView.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Colours are written with the alpha first: FF112233 is opaque, and 80FFFFFF is white at about
// half strength. The three defaults are the placeholders a face falls back on. This is JSON text
// that a card carries inside a string, so it has to pass through quoted() before it is put into a
// model.
const std::string kStyle = R"({"icon":"https://cdn.example.com/blue.png","color":"#FF112233","lightColor":"#80FFFFFF",)"
                           R"("default_card_number":"5236000000000000","default_card_holder":"YOUR NAME","default_valid_thru":"MM/YY"})";

// JSON that does not parse gives a default model instead of stopping the test, so a slip in a
// literal shows up as a face with the wrong texts.
CardModel faceCard(const std::string& json)
{
    return fromJSONText<CardModel>(json).value_or(CardModel{});
}
CardTypeModel faceProduct(const std::string& json)
{
    return fromJSONText<CardTypeModel>(json).value_or(CardTypeModel{});
}
// Dumping a string adds the outer quotes and escapes the inner ones, so {"a":1} becomes
// "{\"a\":1}", ready to be the value of styleConfig.
std::string quoted(const std::string& text)
{
    return nlohmann::json(text).dump();
}

// What a person reads on a face: the number and the values under the two titles.
struct FaceTexts {
    std::string number, holder, expiry;
    bool operator==(const FaceTexts&) const = default;
};
// Lets gtest print the three texts when a comparison fails. It has to stay in the same namespace
// as FaceTexts to be found.
std::ostream& operator<<(std::ostream& out, const FaceTexts& t)
{
    return out << "{" << t.number << " | " << t.holder << " | " << t.expiry << "}";
}

// Faces are checked by what their labels show and by the requests their picture view makes, with
// the loader intercepting those requests from set-up onwards.
class CardViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        loader().interceptRequestsForTesting(true);
    }
    static RemoteImageLoader& loader() { return RemoteImageLoader::shared(); }

    // The face comes back blank and already in the window; the test fills it afterwards, so a
    // later fill works on a face that has been laid out before.
    std::shared_ptr<CardView> shownFace()
    {
        auto face = make<CardView>();
        root->view()->addSubview(face);
        window->layoutIfNeeded();
        return face;
    }
    // The block is found by the text of its title, so each lookup also relies on the exact wording
    // "CARD HOLDER" or "EXP DATE".
    static std::shared_ptr<TitleValueLabelView> block(const std::shared_ptr<CardView>& face, const std::string& title)
    {
        return find<TitleValueLabelView>(face, [&](const TitleValueLabelView& v) { return v.topLabel()->text().value_or("") == title; });
    }
    static std::shared_ptr<UILabel> numberLabel(const std::shared_ptr<CardView>& face)
    {
        return findAll<UILabel>(face).at(0); // above the two blocks (the name stays hidden)
    }
    // A label without text reads as "", so these comparisons do not tell a missing text from an
    // empty one.
    static FaceTexts textsOf(const std::shared_ptr<CardView>& face)
    {
        return {numberLabel(face)->text().value_or(""), block(face, "CARD HOLDER")->bottomLabel()->text().value_or(""),
                block(face, "EXP DATE")->bottomLabel()->text().value_or("")};
    }
    // The address the face's picture was last asked from ("" for none).
    static std::string pictureAsked(const std::shared_ptr<CardView>& face)
    {
        auto picture = find<UIImageView>(face);
        // Searched from the newest request back, so a reused face answers with its latest request
        // and not with one for an earlier card. A request without an address gives "", which
        // differs from a view that made no request at all.
        for (auto it = loader().requests().rbegin(); it != loader().requests().rend(); ++it) {
            if (it->imageView.lock() == picture) {
                return it->url ? it->url->absoluteString() : "";
            }
        }
        return "never asked";
    }
};

// Number and holder come from the card and fall back on the style one by one. The expiry has no
// such fallback on a card: without a year and month it is "-", and the style's "MM/YY" appears for
// a product only. A product ignores a number and holder even when its JSON has them. Numbers are
// shown in groups of four with two spaces between, so 5236480012344081 becomes "5236  4800  1234
// 4081".
TEST_F(CardViewTest, FillsFromACardOrAProductWithTheStylesPlaceholders)
{
    struct Case {
        const char* name;
        bool isProduct;
        std::string json;
        FaceTexts shown;
    };
    // Starts with a comma because it is appended after the last property of an object left open;
    // each case adds the closing brace itself.
    const std::string style = ",\"styleConfig\":" + quoted(kStyle);
    const Case cases[] = {
        {"a whole card", false,
         R"({"cardNumber":"5236480012344081","cardHolder":"ANN LEE","expireYear":"2029","expireMonth":"08")" + style + "}",
         {"5236  4800  1234  4081", "ANN LEE", "2029-08"}},
        {"a card without number or holder", false, R"({"expireYear":"2029","expireMonth":"08")" + style + "}",
         {"5236  0000  0000  0000", "YOUR NAME", "2029-08"}},
        {"a card without expiry shows the dash, not the style's", false, R"({"cardHolder":"ANN")" + style + "}",
         {"5236  0000  0000  0000", "ANN", "-"}},
        {"a product shows only the placeholders", true,
         R"({"name":"Blue","cardNumber":"1111","cardHolder":"X")" + style + "}",
         {"5236  0000  0000  0000", "YOUR NAME", "MM/YY"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto face = shownFace();
        if (c.isProduct) {
            face->setCardType(faceProduct(c.json));
        } else {
            face->setCard(faceCard(c.json));
        }
        EXPECT_EQ(textsOf(face), c.shown);
        EXPECT_EQ(pictureAsked(face), "https://cdn.example.com/blue.png");
        // The number takes the style's "color" and the block titles take "lightColor". An alpha of
        // 0x80 is 128 / 255, about 0.5.
        EXPECT_EQ(numberLabel(face)->textColor(), UIColor::fromRGB(0x112233));
        EXPECT_EQ(block(face, "CARD HOLDER")->topLabel()->textColor(), UIColor::white().withAlphaComponent(0x80 / 255.0));
    }
}

TEST_F(CardViewTest, ColourTextsOfTheStyle)
{
    // Eight digits are read as alpha, red, green, blue, so "#80112233" is 112233 at about half
    // strength and not 801122 with an alpha of 33. An empty or unreadable text gives a clear
    // colour, unlike a style that does not parse as a whole, which leaves the default colours.
    const std::pair<const char*, UIColor> cases[] = {
        {"#FFFFFFFF", UIColor::white()},
        {"#80112233", UIColor::fromRGB(0x112233).withAlphaComponent(0x80 / 255.0)},
        {"", UIColor::clear()},
        {"xyz", UIColor::clear()},
    };
    // One face serves all the cases, so each must replace the colours set by the one before.
    auto face = shownFace();
    for (const auto& [text, colour] : cases) {
        SCOPED_TRACE(text);
        const std::string style = std::string(R"({"color":")") + text + R"(","lightColor":")" + text + "\"}";
        face->setCard(faceCard(R"({"cardNumber":"1","styleConfig":)" + quoted(style) + "}"));
        EXPECT_EQ(numberLabel(face)->textColor(), colour);
        EXPECT_EQ(block(face, "EXP DATE")->topLabel()->textColor(), colour);
        EXPECT_EQ(block(face, "EXP DATE")->bottomLabel()->textColor(), colour);
    }
}

// The fault: a face reused for a card whose style did not parse kept the previous card's number,
// holder, expiry and picture.
TEST_F(CardViewTest, AFaceGivenAnotherCardKeepsNothingOfThePreviousOne)
{
    auto face = shownFace();
    face->setCard(faceCard(R"({"cardNumber":"5236480012344081","cardHolder":"ANN LEE","expireYear":"2029",)"
                       R"("expireMonth":"08","styleConfig":)" +
                       quoted(kStyle) + "}"));
    // The first card's picture is really delivered, and the assertion makes sure it arrived;
    // without it the later check for no image would pass on a face that had none to lose.
    loader().deliver(*URL::fromString("https://cdn.example.com/blue.png"), UIImage::filled(UIColor::black(), {4, 4}, 1));
    ASSERT_TRUE(find<UIImageView>(face)->image());

    // The card itself parses, but the text inside styleConfig is not JSON. The card's own number
    // still shows, while the holder has no placeholder to fall back on and stays empty.
    face->setCard(faceCard(R"({"cardNumber":"4000123412341234","styleConfig":"not a style"})"));
    EXPECT_EQ(textsOf(face), (FaceTexts{"4000  1234  1234  1234", "", "-"}));
    EXPECT_EQ(pictureAsked(face), "") << "the picture is cleared and its load stopped";
    EXPECT_FALSE(find<UIImageView>(face)->image());
    EXPECT_EQ(numberLabel(face)->textColor(), UIColor::white()) << "the default style's colours";

    // A product without a style likewise, and assigning nothing changes nothing.
    face->setCardType(faceProduct(R"({"name":"Basic"})"));
    // With no style the expiry of a product is empty, where a card would show "-".
    EXPECT_EQ(textsOf(face), (FaceTexts{"", "", ""}));
    face->setCard(std::nullopt);
    face->setCardType(std::nullopt);
    EXPECT_EQ(textsOf(face), (FaceTexts{"", "", ""}));
}

// A cancelled card is greyed over its whole face; the same face given a card in use, or a
// product, is in full colour again.
TEST_F(CardViewTest, ACancelledCardIsGreyedAndOnlyIt)
{
    auto face = shownFace();
    // The layout runs first because the veil's size is compared with the face's. A face without a
    // veil, with a hidden one, or with one that covers it only in part counts as not greyed.
    const auto greyed = [&] {
        window->layoutIfNeeded();
        auto veil = find<UIView>(face, [](const UIView& v) { return v.accessibilityIdentifier == "inactive card"; });
        return veil && !veil->isHidden() && veil->frame().size == face->bounds().size;
    };
    // Begins with a comma and ends with the closing brace, so the callers leave their own object
    // open.
    const auto styled = R"(,"styleConfig":)" + quoted(kStyle) + "}";
    // The order of the cases is part of the test. A cancelled card is followed in turn by an
    // active card, a product and a pending one, so each of these has to remove a veil that was
    // just shown.
    const struct {
        const char* status; // nullptr: a product
        bool greyed;
    } cases[] = {
        {"CANCELED", true}, {"ACTIVE", false}, {"CANCELED", true}, {nullptr, false},
        {"LOCKED", false},  {"CANCELED", true}, {"PENDING_ISSUE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status ? c.status : "product");
        if (c.status) {
            face->setCard(faceCard(R"({"cardNumber":"1111222233334444","status":")" + std::string(c.status) + "\"" + styled));
        } else {
            face->setCardType(faceProduct(R"({"name":"Blue")" + styled));
        }
        EXPECT_EQ(greyed(), c.greyed);
    }
}

// The face shows one model at a time: setting a product empties card(), and setting a card
// replaces the product's texts. At the end the expiry is "-" and not "MM/YY", so nothing of the
// product is left behind.
TEST_F(CardViewTest, TheModelAssignedLastIsShown)
{
    auto face = shownFace();
    const auto styled = R"(,"styleConfig":)" + quoted(kStyle) + "}";
    face->setCard(faceCard(R"({"cardNumber":"1111222233334444","cardHolder":"ANN")" + styled));
    face->setCardType(faceProduct(R"({"name":"Blue")" + styled));
    EXPECT_EQ(textsOf(face), (FaceTexts{"5236  0000  0000  0000", "YOUR NAME", "MM/YY"}));
    EXPECT_FALSE(face->card()) << "the face shows a product now";
    face->setCard(faceCard(R"({"cardNumber":"1111222233334444","cardHolder":"ANN")" + styled));
    EXPECT_EQ(textsOf(face), (FaceTexts{"1111  2222  3333  4444", "ANN", "-"}));
}

// The length of the navigation stack is the measure here: 1 means that nothing was opened, and 2
// that one detail page was.
TEST_F(CardViewTest, TapOpensTheCardsDetailPageOnceAndOnlyForACard)
{
    auto screen = make<BaseViewController>();
    window->setRootViewController(make<BaseNavigationViewController>(screen));
    drain();
    auto navigation = screen->navigationController();
    // Each call makes a fresh face, fills it before it goes on screen, and drains after the tap so
    // that a push has been carried out before the stack is read. Earlier faces stay in the view,
    // with the new one added on top.
    const auto tapFace = [&](const std::function<void(CardView&)>& fill, const std::shared_ptr<UIViewController>& on) {
        auto face = make<CardView>();
        fill(*face);
        on->view()->addSubview(face);
        window->layoutIfNeeded();
        synthetic_touches::tap(face);
        drain();
    };

    tapFace([](CardView&) {}, screen);
    tapFace([](CardView& face) { face.setCardType(faceProduct(R"({"name":"Blue"})")); }, screen);
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "a blank face and a product face open nothing";

    tapFace([](CardView& face) { face.setCard(faceCard(R"({"cardId":7})")); }, screen);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto detail = std::dynamic_pointer_cast<CardDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model.cardId, 7);

    // This face is on the detail page's own view, and a push from there would make the stack 3
    // long. Its card is 8 while the page shows 7, so the tap is not ignored merely because the
    // card is already open.
    tapFace([](CardView& face) { face.setCard(faceCard(R"({"cardId":8})")); }, detail);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the face on the detail page opens nothing";
}

// Every length inside the face is the design's times widthScale.
class CardViewGeometry : public CardViewTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter picks the device: true for the 414-point wide one, false for the 375-point
    // one. The width used in the test body has to match this choice.
    DeviceProfile device() const override { return GetParam() ? DeviceProfile::largePhone() : DeviceProfile::notchedPhone(); }
};

TEST_P(CardViewGeometry, LengthsScaleWithTheScreensWidth)
{
    const CGFloat screen = GetParam() ? 414 : 375;
    // 1 on the narrower device and 414 / 375 = 1.104 on the wider, where an inset of 24 becomes
    // 26.496.
    const CGFloat scale = screen / 375;
    auto face = shownFace();
    face->setCard(faceCard(R"({"cardNumber":"1","cardHolder":"ANN","styleConfig":"{}"})"));
    window->layoutIfNeeded();
    // The outer margin of 48 is not scaled, unlike the lengths inside: the face is 327 wide on one
    // device and 414 - 48 = 366 on the other. The height follows from the width through
    // cardScale(), giving 175 and about 196.
    EXPECT_NEAR(face->frame().size.width, screen - 48, 1e-3);
    EXPECT_NEAR(face->frame().size.height, (screen - 48) / cardScale(), 1e-3);
    if (!GetParam()) {
        EXPECT_NEAR(face->frame().size.height, 175, 1e-3);
    }

    auto picture = find<UIImageView>(face);
    EXPECT_EQ(picture->frame(), face->bounds());
    EXPECT_NEAR(picture->layer()->cornerRadius, 12 * scale, 1e-3);
    EXPECT_NEAR(numberLabel(face)->font().pointSize(), 18 * scale, 1e-3);
    auto holder = block(face, "CARD HOLDER");
    auto expiry = block(face, "EXP DATE");
    // The texts are placed from the bottom up: the holder block ends 20 above the lower edge, and
    // the number ends 12 above that block. The expiry starts 56 after the holder block's right
    // edge, so it moves with the width of the holder's name.
    EXPECT_NEAR(numberLabel(face)->frame().origin.x, 24 * scale, 1e-3);
    EXPECT_NEAR(holder->frame().origin.x, 24 * scale, 1e-3);
    EXPECT_NEAR(holder->frame().maxY(), face->bounds().size.height - 20 * scale, 1e-3);
    EXPECT_NEAR(numberLabel(face)->frame().maxY(), holder->frame().origin.y - 12 * scale, 1e-3);
    EXPECT_NEAR(expiry->frame().origin.x, holder->frame().maxX() + 56 * scale, 1e-3);
    EXPECT_NEAR(expiry->frame().maxY(), holder->frame().maxY(), 1e-3);
}

// Runs the geometry test once per device, with false first. The tests of the base fixture are not
// repeated, since they are not parameterised.
INSTANTIATE_TEST_SUITE_P(At375And414, CardViewGeometry, ::testing::Bool());

} // namespace
