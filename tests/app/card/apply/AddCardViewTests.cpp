// The application's fee in the paying asset, and the summary box of the product applied for.
#include "app/card/apply/AddCardView.hpp"
#include "app/card/apply/IssuingFee.hpp"
#include "platform/foundation/JsonMapping.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

TEST(IssuingFee, IsTheProductsFeeTimesTheRateAtTheAssetsPlacesHalvesAwayFromZero)
{
    struct Case {
        const char* fee;
        const char* rate;
        std::int64_t places;
        const char* expected;
    };
    for (const Case& c : {Case{"10", "0.1235", 2, "1.24"}, Case{"10", "1", 2, "10"}, Case{"25", "0.135", 2, "3.38"},
                          Case{"25", "0.135", 0, "3"}, Case{"25", "1.0002", 2, "25.01"}, Case{"", "1.5", 2, "0"},
                          Case{"9.9", "1.0842", 6, "10.73358"}}) {
        EXPECT_EQ(issuingFeeInAsset(c.fee, c.rate, c.places), c.expected) << c.fee << " x " << c.rate << " @" << c.places;
    }
}

class AddCardViewTest : public ScreenTest {
protected:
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
    for (const Case& c : {Case{"", "Issuing Fee: --"}, Case{"0", "Issuing Fee: $0.00"}, Case{"1234.5", "Issuing Fee: $1,234.50"}}) {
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
    for (const char* product : {R"({"name":"Plain"})", R"({"name":"Plain","styleConfig":"{\"miniIcon\":\"\"}"})"}) {
        auto view = box(product);
        auto picture = find<UIImageView>(view);
        ASSERT_TRUE(picture) << product;
        EXPECT_FALSE(picture->image()) << product;
        EXPECT_EQ(picture->frame(), (CGRect{24, 19, 50, 50})) << product;
    }
}

} // namespace
