// The application's fee in the paying asset, and the summary box of the product applied for.
#include "app/card/apply/AddCardView.hpp"
#include "app/card/apply/IssuingFee.hpp"
#include "platform/foundation/JsonMapping.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/support/ConversionCases.hpp"

#include <gtest/gtest.h>

namespace {

// The fee box shows "1 EUR = 1.0842 USD": 9.90 USD is 9.1311... EUR, charged 9.14 (the product of
// fee and rate, 10.73 EUR, charged some 11.63 USD). The cases are the server's too.
TEST(IssuingFee, IsTheProductsUsdFeeConvertedAtTheRateRoundedUp)
{
    // The loop's cases pair a fee and a rate with the number of decimal places of the paying
    // asset, and the failure text prints all three because the line number is the same for each of
    // them.
    for (const auto& c : conversion_cases::kCharges) {
        EXPECT_EQ(issuingFeeInAsset(c.amount, c.rate, c.places), c.result) << c.amount << " / " << c.rate << " @" << c.places;
    }
    // A fee that is not known yet comes out as a bare "0", without being padded to the two places
    // asked for.
    EXPECT_EQ(issuingFeeInAsset("", "1.5", 2), "0");
}

class AddCardViewTest : public ScreenTest {
protected:
    // If the JSON does not parse, the check is recorded as failed and an empty product stands in,
    // so the test goes on without reading a missing value. The layout is forced here because the
    // tests compare frames straight away.
    std::shared_ptr<AddCardView> box(const std::string& productJson)
    {
        auto cardType = fromJSONText<CardTypeModel>(productJson);
        EXPECT_TRUE(cardType);
        auto view = make<AddCardView>(cardType.value_or(CardTypeModel{}));
        view->setFrame({0, 0, 327, 88});
        root->view()->addSubview(view);
        view->layoutIfNeeded();
        return view;
    }
};

TEST_F(AddCardViewTest, NamesTheProductAndItsFeeInDollars)
{
    struct Case {
        const char* fee;
        const char* line;
    };
    // An empty fee must read as unknown, "--", and so differ from a real fee of zero, "$0.00".
    for (const Case& c : {Case{"", "Issuing Fee: --"}, Case{"0", "Issuing Fee: $0.00"}, Case{"1234.5", "Issuing Fee: $1,234.50"}}) {
        // Boxes from earlier rounds stay on the root view, so the labels are looked up inside this
        // round's box.
        auto view = box(std::string(R"({"name":"Vorlix Black","feeIssuing":")") + c.fee + R"("})");
        auto name = findLabel(view, "Vorlix Black");
        auto fee = findLabel(view, c.line);
        ASSERT_TRUE(name && fee) << c.line;
        EXPECT_EQ(name->frame().origin.y, 22);
        EXPECT_EQ(fee->frame().origin.y, 48);
        EXPECT_EQ(fee->frame().origin.x, name->frame().origin.x);
    }
}

TEST_F(AddCardViewTest, WithoutAStyleOrItsSmallPictureThePictureAreaStaysEmpty)
{
    // styleConfig is a string that itself holds JSON, hence the escaped quotes in the second
    // product.
    for (const char* product : {R"({"name":"Plain"})", R"({"name":"Plain","styleConfig":"{\"miniIcon\":\"\"}"})"}) {
        auto view = box(product);
        auto picture = find<UIImageView>(view);
        ASSERT_TRUE(picture) << product;
        EXPECT_FALSE(picture->image()) << product;
        // The picture is centred in the 88-point box: 19 above, 50 of picture, 19 below.
        EXPECT_EQ(picture->frame(), (CGRect{24, 19, 50, 50})) << product;
    }
}

} // namespace
