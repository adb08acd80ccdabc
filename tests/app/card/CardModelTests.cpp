// The card record's derived fields and the tables of its nine statuses.
#include "app/card/model/CardModel.hpp"
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "tests/support/PlatformTest.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Exercises CardModel in two steps: first the fields its mapping hook derives from the raw JSON,
// then the functions that turn a status into colours, refusal texts, a panel and buttons. The
// helpers here build records from a JSON text or from a style alone, and the status functions take
// the status and, where the style or the card matters, the card as well. The plain tests need no
// resources; the status tests run on a fixture that fills a bundle with images and, when needed,
// string tables. The current language is shared state that is read when a text is asked for.
CardModel card(const std::string& json)
{
    auto record = fromJSONText<CardModel>(json);
    EXPECT_TRUE(record) << json;
    return record.value_or(CardModel{});
}

// A card whose styleConfig holds `style` (a JSON text inside the JSON object).
CardModel withStyle(const std::string& style)
{
    // Building the object in code lets the JSON writer deal with the style text as a plain string
    // value, so callers need not escape its quotes, and a malformed style can be passed as it is.
    return fromJSON<CardModel>(Json(Json::Object{{"styleConfig", Json(style)}}));
}

// Keeps the order of the operations, so comparing the result also checks the order of the buttons.
std::vector<std::string> titles(const std::vector<CardOperation>& operations)
{
    std::vector<std::string> texts;
    for (const auto& operation : operations) {
        texts.push_back(operation.title);
    }
    return texts;
}

TEST(CardModelTest, StatusFallsBackToActive)
{
    struct Case {
        const char* status;
        CardStatus expected;
    };
    // Matching is exact, as "locked" and " SUSPENDED" show, and what does not match becomes
    // active. A card with a status unknown to the app is therefore treated as a usable one.
    for (auto c : {Case{"LOCKED", CardStatus::locked}, Case{"SUSPENDED", CardStatus::suspended},
                   Case{"DELIVERING", CardStatus::delivring}, Case{"PENDING_ACTIVATION", CardStatus::pending_avtivation},
                   Case{"locked", CardStatus::active}, Case{" SUSPENDED", CardStatus::active},
                   Case{"", CardStatus::active}}) {
        EXPECT_EQ(card(std::string(R"({"status":")") + c.status + "\"}").u_status, c.expected) << c.status;
    }
    EXPECT_EQ(CardModel{}.u_status, CardStatus::active);
}

TEST(CardModelTest, ExpiryAndGroupedNumber)
{
    // The dash is there even when both parts are missing, and the month is not padded: "3" stays
    // "3".
    EXPECT_EQ(card("{}").u_expiredDate, "-");
    EXPECT_EQ(card(R"({"expireYear":"2027","expireMonth":"3"})").u_expiredDate, "2027-3");
    // Groups of four are joined by two spaces. Masking stars count like digits, so "****1234"
    // splits after the stars.
    EXPECT_EQ(card(R"({"cardNumber":"4111111111111111"})").u_cardNumber, "4111  1111  1111  1111");
    EXPECT_EQ(card(R"({"cardNumber":"****1234"})").u_cardNumber, "****  1234");
}

TEST(CardModelTest, StyleOnlyFromATextHoldingAnObject)
{
    // "[]" and "12" are valid JSON but not objects, and "{} trailing" only starts with one. The
    // whole text must be a single object, or the card has no style at all.
    for (const char* style : {"", "[]", "not json", "{} trailing", "12"}) {
        EXPECT_FALSE(withStyle(style).u_styleConfig) << style;
    }
    // A key that is given replaces its default while the others keep theirs: color is taken from
    // the text and background stays "#FFFFFFFF".
    auto mapped = withStyle(R"({"color":"#FF112233","card_operations":[{"title":"Top up"}]})");
    ASSERT_TRUE(mapped.u_styleConfig);
    EXPECT_EQ(mapped.u_styleConfig->color, "#FF112233");
    EXPECT_EQ(mapped.u_styleConfig->background, "#FFFFFFFF");
    EXPECT_EQ(titles(mapped.u_styleConfig->card_operations), std::vector<std::string>{"Top up"});
}

TEST(CardModelTest, DerivedFieldsIgnoreTheirJsonKeysAndTheHookIsIdempotent)
{
    // Each u_ key in this text contradicts the raw field it belongs to. The derived value must
    // win: LOCKED over "ACTIVE", "1234  56" over "x", and the style's default colour over
    // "#FF000000".
    auto mapped = card(R"({"balance":"12.345","decimalPlaces":2,"status":"LOCKED","cardNumber":"123456",
        "expireYear":"2030","expireMonth":"12","styleConfig":"{\"default_card_number\":\"12345\"}",
        "u_status":"ACTIVE","u_cardNumber":"x","u_expiredDate":"y","u_styleConfig":{"color":"#FF000000"}})");
    EXPECT_EQ(mapped.u_status, CardStatus::locked);
    EXPECT_EQ(mapped.u_cardNumber, "1234  56");
    EXPECT_EQ(mapped.u_expiredDate, "2030-12");
    ASSERT_TRUE(mapped.u_styleConfig);
    EXPECT_EQ(mapped.u_styleConfig->color, "#FFFFFFFF");
    EXPECT_EQ(mapped.u_styleConfig->u_default_card_number, "1234  5");
    EXPECT_EQ(mapped.balance, "12.35");

    CardModel again = mapped;
    // A second run must change nothing. That holds as long as the hook derives from the raw
    // fields: grouping the grouped "1234  56" again would count its spaces as characters, while
    // 12.35 rounds to itself.
    again.didFinishMapping();
    EXPECT_EQ(again, mapped);
    EXPECT_EQ(fromJSONText<CardModel>(toJSONText(mapped)), mapped); // what we write maps back the same
    // A style from an earlier mapping does not survive a text without one.
    again.styleConfig = "";
    again.didFinishMapping();
    EXPECT_FALSE(again.u_styleConfig);
}

// The tables of the statuses read texts and images from the main bundle. The test bundle has no
// strings table until a test writes one, so a text reads as its key: the tables check the keys.
class CardStatusTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        std::filesystem::create_directories(bundle()->bundlePath() / "Images");
        auto dot = UIImage::filled(UIColor::white(), {1, 1}, 1);
        // One white pixel per name is enough, since the tests compare only the image's name.
        // delivring and arrived share a picture and active has no panel, so seven files serve nine
        // statuses.
        for (const char* name : {"icon_status_pending_issure", "icon_status_pending_delivery", "icon_status_delivering",
                                 "icon_status_activate", "icon_status_locked", "icon_status_suspend",
                                 "icon_status_cancelled"}) {
            // A fatal failure in SetUp makes gtest skip the test body, so a file that could not be
            // written is not mistaken for a wrong panel.
            ASSERT_TRUE(graphics::writePNG(*dot, bundle()->bundlePath() / "Images" / (std::string(name) + ".png")));
        }
    }

    void writeTable(const std::string& folder, const std::string& contents)
    {
        std::filesystem::create_directories(bundle()->bundlePath() / folder);
        // The temporary stream closes at the end of this statement, so the table is complete on
        // disk before the next text is looked up.
        std::ofstream(bundle()->bundlePath() / folder / "Localizable.strings") << contents;
    }
};

TEST_F(CardStatusTest, BadgeColoursAndRefusalTexts)
{
    struct Case {
        CardStatus status;
        const char* raw;
        bool pending;
        std::uint32_t text;
        std::uint32_t background;
        const char* error;
    };
    // Just two statuses count as pending: waiting for issue and waiting for activation, and both
    // refuse with the same text. delivring and arrived share their colours and differ only in the
    // refusal.
    const Case cases[] = {
        {CardStatus::pending_issue, "PENDING_ISSUE", true, 0x0180F3, 0xE8F4FF, "Pending"},
        {CardStatus::pending_delivery, "PENDING_DELIVERY",
         false, 0x15AAB3, 0xE6F4F7, "The card is finished, please wait for the delivery"},
        {CardStatus::delivring, "DELIVERING", false, 0xFE8C20, 0xFFFBE9, "The card is delivering, please wait"},
        {CardStatus::arrived, "ARRIVED", false, 0xFE8C20, 0xFFFBE9, "The card has been delivered, please sign for it"},
        {CardStatus::pending_avtivation, "PENDING_ACTIVATION", true, 0x27B683, 0xEDFFF8, "Pending"},
        {CardStatus::locked, "LOCKED", false, 0xC62661, 0xFFF1FD, "Card is locked"},
        {CardStatus::suspended, "SUSPENDED", false, 0x8032E5, 0xF8F2FF, "Card is suspended"},
        {CardStatus::canceled, "CANCELED", false, 0x201F21, 0xEDEDED, "Card has been canceled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(rawValue(c.status), c.raw);
        EXPECT_EQ(isPending(c.status), c.pending);
        EXPECT_EQ(textColor(c.status), UIColor::fromRGB(c.text));
        EXPECT_EQ(backgroundColor(c.status), UIColor::fromRGB(c.background));
        EXPECT_EQ(errorString(c.status), c.error);
    }
    // Ties the literal in the table to the app's named text colour, so changing one without the
    // other fails here.
    EXPECT_EQ(textColor(CardStatus::canceled), Color::text());
    EXPECT_FALSE(isPending(CardStatus::active));
    // An active card has no badge and nothing to refuse: both colours are clear, and the error is
    // an empty optional rather than an empty text.
    EXPECT_EQ(textColor(CardStatus::active), UIColor::clear());
    EXPECT_EQ(backgroundColor(CardStatus::active), UIColor::clear());
    EXPECT_EQ(errorString(CardStatus::active), std::nullopt);
}

TEST_F(CardStatusTest, PanelsAndButtons)
{
    // The style fills both lists with different titles, so reading operations in place of
    // card_operations would show up as "Row".
    const CardModel styled =
        withStyle(R"({"operations":[{"title":"Row"}],"card_operations":[{"title":"Top up"},{"title":"More"}]})");
    const CardModel plain;
    using Titles = std::vector<std::string>;
    // Also serves as a marker: the loop compares a row's buttons with this list to tell whether
    // its status takes them from the style.
    const Titles fromStyle{"Top up", "More"};
    struct Case {
        CardStatus status;
        const char* image;
        const char* desc;
        bool progress;
        Titles buttons; // for the styled card
    };
    // Waiting for issue, waiting for delivery and canceled take the style's buttons; the other
    // rows have presets of their own. The progress button belongs to the five statuses before a
    // card is active.
    const Case cases[] = {
        {CardStatus::pending_issue, "icon_status_pending_issure",
         "The card is in production, please wait", true, fromStyle},
        {CardStatus::pending_delivery, "icon_status_pending_delivery",
         "The card is finished, please wait for the delivery", true, fromStyle},
        {CardStatus::delivring, "icon_status_delivering", "The card is delivering, please wait", true, {"Sign For"}},
        {CardStatus::arrived, "icon_status_delivering",
         "The card has been delivered, please sign for it", true, {"Sign For"}},
        {CardStatus::pending_avtivation, "icon_status_activate",
         "The card is not activated, please recharge to complete the activation", true, {"Activate"}},
        {CardStatus::locked, "icon_status_locked",
         "The card is locked,Please use after unlocking.", false, {"Unlock", "CVV"}},
        {CardStatus::suspended, "icon_status_suspend",
         "The card is suspended,Please use after canceling the suspension.", false, {"Unsuspend", "CVV"}},
        {CardStatus::canceled, "icon_status_cancelled", "Card has been canceled", false, fromStyle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.status));
        auto panel = statusModel(c.status, styled);
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->image);
        EXPECT_EQ(panel->image->name(), c.image);
        EXPECT_EQ(panel->desc, c.desc);
        EXPECT_EQ(panel->buttonText, c.progress ? "Check progress" : "");
        EXPECT_EQ(static_cast<bool>(panel->buttonBlock), c.progress);
        EXPECT_EQ(titles(operations(c.status, styled)), c.buttons);
        // Without a style the statuses that take the style's buttons have none.
        EXPECT_EQ(operations(c.status, plain).empty(), c.buttons == fromStyle);
    }
    EXPECT_FALSE(statusModel(CardStatus::active, styled));
    EXPECT_EQ(titles(operations(CardStatus::active, styled)), fromStyle); // card_operations, not operations
    EXPECT_TRUE(operations(CardStatus::active, plain).empty());
}

TEST_F(CardStatusTest, PanelOpensTheProgressOfTheCardAsItWasBuilt)
{
    // This id is 2^53 + 1, which a double cannot hold. It reaches the link unchanged only if it
    // stays an integer all the way from the JSON.
    CardModel shown = card(R"({"cardId":9007199254740993,"type":"PHYSICAL","status":"PENDING_ISSUE"})");
    auto panel = statusModel(shown.u_status, shown);
    ASSERT_TRUE(panel && panel->buttonBlock);
    shown.cardId = 7; // the card changes after the panel was built
    shown.type = "VIRTUAL";
    // Building the panel must not open anything; only calling its block may route. This also shows
    // that no link is left from before.
    EXPECT_FALSE(Router::lastRoutedUrlForTesting());

    // The block must own its id and type. If it referred to `shown`, the link would carry 7 and
    // VIRTUAL.
    panel->buttonBlock();
    auto url = Router::lastRoutedUrlForTesting();
    ASSERT_TRUE(url);
    // Looks for the path and query only, so the test does not depend on the host in front of them.
    EXPECT_NE(url->find("/mobile_web/process/?cardId=9007199254740993&type=PHYSICAL"), std::string::npos) << *url;
}

TEST_F(CardStatusTest, TextsFollowTheLanguageBetweenTwoCalls)
{
    writeTable("en.lproj", R"("Card_Locked_Tip" = "Card is locked"; "Unlock" = "Unlock";)");
    writeTable("zh-Hans.lproj", R"("Card_Locked_Tip" = "卡片已锁定"; "Unlock" = "解锁";)");
    CardModel locked = card(R"({"status":"LOCKED"})");
    EXPECT_EQ(errorString(CardStatus::locked), "Card is locked");
    EXPECT_EQ(operations(locked.u_status, locked).front().title, "Unlock");

    // The switch goes through the stored setting while `locked` stays as mapped. The second pair
    // of calls passes only if language and text are looked up on each call, not kept from the
    // first.
    UserDefaults::standard().set("zh-Hans", defaultsKey(UserDefaultsKeys::appLanguage));
    EXPECT_EQ(errorString(CardStatus::locked), "卡片已锁定");
    EXPECT_EQ(operations(locked.u_status, locked).front().title, "解锁");
}

} // namespace
