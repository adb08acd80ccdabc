// A step of the free-card activity's process steps, placed at the full width of the screen: the
// texts the two factories give, the height that follows the texts, and the icon that stays
// centred (or leaves its area empty) as the texts wrap.
#include "app/card/free/FreeGetProgressItemView.hpp"
#include "app/resources/R.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Places single step views in the test's root view and checks their texts and their layout. Each
// test makes a step, passes it through placed(), which constrains it and forces a layout, and then
// reads frames, labels and the image view. Placed steps are not removed and share one position, so
// the lookups start from the step, not from the window.
class FreeGetProgressItemViewTest : public ScreenTest {
protected:
    std::shared_ptr<FreeGetProgressItemView> placed(std::shared_ptr<FreeGetProgressItemView> step)
    {
        root->view()->addSubview(step);
        // No height or bottom is set, so the step's height has to come from its own texts and
        // margins.
        step->snp().makeConstraints([](ConstraintMaker& make) {
            make.left().right().equalToSuperview();
            make.top().equalToSuperview().offset(100);
        });
        // Constraints turn into frames only in a layout pass; without it the tests would read
        // frames from before the constraints.
        window->layoutIfNeeded();
        return step;
    }
    static std::shared_ptr<UIImageView> icon(const std::shared_ptr<UIView>& step) { return find<UIImageView>(step); }
    static std::vector<std::string> texts(const std::shared_ptr<UIView>& step)
    {
        std::vector<std::string> shown;
        for (const auto& label : findAll<UILabel>(step)) {
            // A label without text counts as "", so the list keeps one entry per label and a
            // missing text shows up as a mismatch.
            shown.push_back(label->text().value_or(""));
        }
        return shown;
    }
};

TEST_F(FreeGetProgressItemViewTest, TheFactoriesGiveTheirIconTitleAndSentence)
{
    struct Case {
        std::shared_ptr<FreeGetProgressItemView> step;
        std::shared_ptr<UIImage> icon;
        std::vector<std::string> texts;
    };
    // The last case passes empty amounts: they go into the sentence as they are, which leaves two
    // spaces in a row on both sides of "within".
    const std::vector<Case> cases{
        {FreeGetProgressItemView::verificationItem(), RI::icon_card_free_kyc(),
         {"Verification complete", "Please complete KYC verification first to avoid card application failure."}},
        {FreeGetProgressItemView::rechargeItem("$50.00", "24"), RI::icon_card_free_recharge(),
         {"Limited time to recharge", "Recharging $50.00 within 24 hours, we will open the card for you for free."}},
        {FreeGetProgressItemView::rechargeItem("", ""), RI::icon_card_free_recharge(),
         {"Limited time to recharge", "Recharging  within  hours, we will open the card for you for free."}},
    };
    for (const Case& c : cases) {
        placed(c.step);
        EXPECT_EQ(texts(c.step), c.texts);
        // Without this check, a picture that failed to load would compare equal to an empty image
        // view.
        ASSERT_NE(c.icon, nullptr);
        // Shared pointers compare by address, so this holds only if the icon call hands out the
        // same image object both times.
        EXPECT_EQ(icon(c.step)->image(), c.icon);
    }
}

TEST_F(FreeGetProgressItemViewTest, TheStepGrowsWithItsTextsAndTheIconStaysCentred)
{
    struct Case {
        const char* name;
        std::string title;
        std::string subtitle;
    };
    // Forty times nine characters make 360, far more than fits on one line of the 277 points
    // between 74 and 351.
    std::string words;
    for (int i = 0; i < 40; ++i) {
        words += "recharge ";
    }
    for (const Case& c : {Case{"empty", "", ""}, Case{"short", "Title", "Sub"}, Case{"wrapping", words, words}}) {
        auto step = placed(make<FreeGetProgressItemView>(RI::icon_card_free_kyc(), c.title, c.subtitle));
        const auto labels = findAll<UILabel>(step);
        ASSERT_EQ(labels.size(), 2u) << c.name;
        const CGRect title = labels[0]->frame();
        const CGRect subtitle = labels[1]->frame();
        // Margins of 20 above and below and a gap of 8 around the two label heights.
        EXPECT_NEAR(step->frame().height(), 20 + title.height() + 8 + subtitle.height() + 20, 0.01) << c.name;
        EXPECT_EQ(title.minX(), 74) << c.name;
        EXPECT_EQ(title.maxX(), 375 - 24) << c.name;
        // The icon starts at 24 and is 34 wide, so it ends at 58 and the texts begin 16 points
        // further on.
        EXPECT_EQ(subtitle.minX(), 74) << c.name;
        EXPECT_EQ(icon(step)->frame().size, (CGSize{34, 30})) << c.name;
        EXPECT_EQ(icon(step)->frame().minX(), 24) << c.name;
        EXPECT_NEAR(icon(step)->frame().midY(), step->bounds().midY(), 0.01) << c.name;
        // The square picture in its 34 x 30 box: shrunk whole, not squashed.
        const CGSize picture = icon(step)->image()->size();
        const CGRect shown = contentModeRect(icon(step)->contentMode, picture, icon(step)->bounds());
        // Compares the proportions by cross-multiplying, without a division. A square picture
        // drawn 30 x 30 passes; stretched to 34 x 30 it would not.
        EXPECT_NEAR(shown.width() * picture.height, shown.height() * picture.width, 1e-6) << c.name;
    }
    auto empty = placed(make<FreeGetProgressItemView>(RI::icon_card_free_kyc(), "", ""));
    // Empty labels have no height, which leaves 20 + 0 + 8 + 0 + 20.
    EXPECT_EQ(empty->frame().height(), 48);
    auto wrapping = placed(make<FreeGetProgressItemView>(RI::icon_card_free_kyc(), "Title", words));
    EXPECT_GT(findLabel(wrapping, words)->frame().height(), 3 * 14) << "the explanation wraps onto several lines";
}

TEST_F(FreeGetProgressItemViewTest, AMissingIconLeavesItsAreaEmpty)
{
    auto step = placed(make<FreeGetProgressItemView>(nullptr, "Title", "Sub"));
    EXPECT_EQ(icon(step)->image(), nullptr);
    // The image view keeps its size and its centred place without a picture, so the texts do not
    // move left.
    EXPECT_EQ(icon(step)->frame(), (CGRect{24, (step->frame().height() - 30) / 2, 34, 30}));
    EXPECT_EQ(findLabel(step, "Title")->frame().minX(), 74);
}

} // namespace
