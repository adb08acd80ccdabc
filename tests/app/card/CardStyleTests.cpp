// Card products, card styles, the preset operation buttons and the grouping of card numbers.
#include "app/card/model/CardTypeModel.hpp"
#include "app/card/model/CommonCardNumber.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/support/PlatformTest.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Maps card products to check how the style text becomes a CardStyleInfo with its lists of
// operations and equities, then checks the number grouping that styles use and the preset buttons.
// This helper wraps a style text in a product, and `more` adds further members beside it, such as
// a key that must be ignored. Only the preset tests need the platform fixture, because their
// titles are looked up in a bundle and follow the stored language.
CardTypeModel product(const std::string& style, const Json::Object& more = {})
{
    Json::Object members{{"styleConfig", Json(style)}};
    members.insert(members.end(), more.begin(), more.end());
    return fromJSON<CardTypeModel>(Json(std::move(members)));
}

TEST(CardStyleTest, AnEmptyStyleObjectHasTheDefaults)
{
    // No object means no style, while an empty object means a style full of defaults. Callers can
    // therefore tell the two apart.
    EXPECT_FALSE(product("").u_styleConfig);
    EXPECT_FALSE(product("not json").u_styleConfig);
    auto style = product("{}").u_styleConfig;
    ASSERT_TRUE(style);
    EXPECT_EQ(*style, CardStyleInfo{});
    for (const std::string* colour : {&style->background, &style->color, &style->lightColor, &style->button_color}) {
        EXPECT_EQ(*colour, "#FFFFFFFF");
    }
    EXPECT_TRUE(style->equitys.empty() && style->operations.empty() && style->card_operations.empty());
    // The joined text is empty only if all three parts are.
    EXPECT_EQ(style->default_card_number + style->default_card_holder + style->u_default_card_number, "");
}

TEST(CardStyleTest, ListsAreIndependentAndLocalDefaultsToFalse)
{
    // Fills only operations here and only card_operations below, so that neither list can be taken
    // for the other.
    auto rows = product(R"({"operations":[{"icon":"https://x/a.png","title":"Limit","router":"zimbrook://vip.route/a"},
        {"icon":"icon_operation_cvv","local":true}]})")
                    .u_styleConfig;
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->operations.size(), 2u);
    EXPECT_TRUE(rows->card_operations.empty());
    EXPECT_EQ(rows->operations[0],
              (CardOperation{"https://x/a.png", "Limit", "zimbrook://vip.route/a", false})); // no "local": remote
    EXPECT_TRUE(rows->operations[1].local);

    auto buttons = product(R"({"card_operations":[{"title":"Top up"}],"equitys":[{"title":"Cashback","desc":"1%"},7]})")
                       .u_styleConfig;
    ASSERT_TRUE(buttons);
    EXPECT_TRUE(buttons->operations.empty());
    ASSERT_EQ(buttons->card_operations.size(), 1u);
    // The stray 7 is dropped without losing the equity before it, and missing texts stay empty.
    EXPECT_EQ(buttons->equitys, (std::vector<CardEquity>{{"", "Cashback", "", "1%"}})); // non-objects skipped
}

TEST(CardStyleTest, DerivedFieldsAreRecomputedWhateverTheJsonHolds)
{
    // Ignored keys are planted at both levels: one inside the style text and one on the product
    // itself.
    auto mapped = product(R"({"default_card_number":"5555444433332222","u_default_card_number":"x"})",
                          {{"u_styleConfig", Json(Json::Object{{"color", Json("#FF000000")}})}});
    ASSERT_TRUE(mapped.u_styleConfig);
    EXPECT_EQ(mapped.u_styleConfig->u_default_card_number, "5555  4444  3333  2222");
    EXPECT_EQ(mapped.u_styleConfig->color, "#FFFFFFFF");

    // With an empty styleConfig, a ready-made u_styleConfig object in the JSON must not create a
    // style.
    auto none = product("", {{"u_styleConfig", Json(Json::Object{{"color", Json("#FF000000")}})}});
    EXPECT_FALSE(none.u_styleConfig);
}

TEST(CardNumberTest, GroupsOfFourCharactersAsAPersonCountsThem)
{
    struct Case {
        const char* number;
        const char* grouped;
    };
    // Counting goes by visible characters, not bytes: "e" with its accent takes three bytes, and
    // the two joined people take eleven, yet each fills one place of four. The literals are split
    // after the escapes because a hex escape takes in every hex digit that follows, so "\x81bcde"
    // would be read as one oversized value. An exact multiple of four, such as "abcd", gets no
    // trailing spaces.
    for (auto c : {Case{"", ""}, Case{"abcd", "abcd"}, Case{"abcde", "abcd  e"}, Case{"1234567890", "1234  5678  90"},
                   Case{"4111111111111111", "4111  1111  1111  1111"},
                   Case{"e\xCC\x81" "bcde", "e\xCC\x81" "bcd  e"}, // "é" decomposed is one character
                   Case{"12\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9" "45", // a family emoji is one
                        "12\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9" "4  5"}}) {
        EXPECT_EQ(Common::formattedCardNumber(c.number), c.grouped) << c.number;
    }
}

class CardOperationPresetTest : public PlatformTest {};

TEST_F(CardOperationPresetTest, IconsTitlesAndRouteLinks)
{
    struct Case {
        // Holding the function rather than its result delays the title's lookup until the preset
        // is called in the loop.
        CardOperation (*preset)();
        const char* icon;
        const char* title; // the English text: the test bundle has no strings table
        const char* router;
    };
    const Case cases[] = {
        {CardOperation::active, "icon_operation_activate", "Activate", "zimbrook://vip.route/zimbrook/card/active"},
        {CardOperation::unlock, "icon_operation_unlock", "Unlock", "zimbrook://vip.route/zimbrook/card/update/lock"},
        {CardOperation::unsuspended, "icon_operation_suspended", "Unsuspend",
         "zimbrook://vip.route/zimbrook/card/update/suspend"},
        {CardOperation::signFor, "icon_operation_receive", "Sign For", "zimbrook://vip.route/zimbrook/card/sign"},
        {CardOperation::cvv, "icon_operation_cvv", "CVV", "zimbrook://vip.route/zimbrook/card/cvv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.preset(), (CardOperation{c.icon, c.title, c.router, true}));
    }

    // The folder must exist first, because an ofstream does not create directories.
    std::filesystem::create_directories(bundle()->bundlePath() / "zh-Hans.lproj");
    std::ofstream(bundle()->bundlePath() / "zh-Hans.lproj" / "Localizable.strings") << R"("Sign_For" = "签收";)";
    UserDefaults::standard().set("zh-Hans", defaultsKey(UserDefaultsKeys::appLanguage));
    // The preset is built anew on each call, so it picks up the table and the language set just
    // above.
    EXPECT_EQ(CardOperation::signFor().title, "签收");
}

} // namespace
