// The daily-limit and adjust-limit pages on a plain stack: their fixed texts, the tiles, the
// limit field with its edit icon and border, and a Confirm that sends nothing.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/card/detail/AdjustLimitViewController.hpp"
#include "app/card/detail/DailyLimitViewController.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives the daily-limit and adjust-limit pages with synthetic taps on a real navigation stack and
// reads the results from the view tree, the stack and the server's request list. SetUp puts the
// daily-limit page at the root of a stack that both tests share. The first test finds tiles by
// image name and follows what they open; the second pushes the adjust page itself and works on its
// text field.
class LimitPagesTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        navigation = make<BaseNavigationViewController>(make<DailyLimitViewController>());
        window->setRootViewController(navigation);
        drain();
        // Cleared only after drain(), so requests sent while the window came up are not charged to
        // the pages when a test expects an empty list.
        server.clearReceived();
    }
    std::shared_ptr<UIImageView> tile(const char* image) const
    {
        // The image is checked first, since the search also meets image views that have no picture
        // to name.
        return find<UIImageView>(window, [&](const UIImageView& view) { return view.image() && view.image()->name() == image; });
    }
    std::size_t adjustPages() const
    {
        std::size_t pages = 0;
        for (const auto& screen : navigation->viewControllers()) {
            pages += std::dynamic_pointer_cast<AdjustLimitViewController>(screen) ? 1 : 0;
        }
        return pages;
    }

    std::shared_ptr<BaseNavigationViewController> navigation;
};

TEST_F(LimitPagesTest, TheDailyLimitPageShowsItsFixedQuotaAndOnlyTheAdjustTileLeadsOn)
{
    for (const char* text : {"Daily limit", "Total quota", "💰 $0.00", "Join activities to increase your quota",
                             "Increase the credit card limit", "Adjust credit card limit", "Edit your quota"}) {
        EXPECT_TRUE(findLabel(window, text)) << text;
    }
    synthetic_touches::tap(tile("icon_limit_activity"));
    drain();
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the increase tile does nothing";
    // Each tap opens a page of its own.
    std::vector<std::shared_ptr<UIViewController>> opened;
    for (std::size_t taps = 1; taps <= 2; ++taps) {
        // Does nothing on the first pass; on the second it takes away the page the first tap
        // opened, so the tile can be tapped again.
        navigation->popToRootViewController(false);
        drain();
        synthetic_touches::tap(tile("icon_limit_adjust"));
        drain();
        ASSERT_TRUE(std::dynamic_pointer_cast<AdjustLimitViewController>(navigation->topViewController()));
        // Holding both pages keeps the first alive after its pop. Its address cannot be reused, so
        // the comparison below really tells two pages apart.
        opened.push_back(navigation->topViewController());
    }
    EXPECT_NE(opened[0], opened[1]) << "a new page at each tap";
    // One, not two: the first page was popped before the second tap.
    EXPECT_EQ(adjustPages(), 1u);
    EXPECT_TRUE(server.received().empty());
}

TEST_F(LimitPagesTest, TheAdjustPageEditsAFieldThatNothingReads)
{
    navigation->pushViewController(make<AdjustLimitViewController>(), false);
    drain();
    auto page = navigation->topViewController();
    auto field = find<UITextField>(page->view());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "$20,000.00");
    EXPECT_TRUE(findLabel(window, "The adjustable range is $1000~$1990\nThe current amount used is $10"));
    EXPECT_EQ(field->layer()->borderColor, Color::border());

    synthetic_touches::tap(find<UIButton>(field, [](const UIButton& b) {
        return b.currentImage() && b.currentImage()->name() == "icon_limit_edit";
    }));
    drain();
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(KeyboardHost::shared().isVisible());
    EXPECT_EQ(field->layer()->borderColor, Color::text());
    // Selects the whole text, so a single backward delete empties the field. The byte count serves
    // as the length because the text is plain ASCII: "$20,000.00" gives 10.
    field->selectForTesting({0, field->text().value_or("").size()});
    field->deleteBackwardForTesting();
    EXPECT_EQ(field->attributedPlaceholder()->string(), "Adjust limit");
    field->resignFirstResponder();
    drain();
    EXPECT_EQ(field->layer()->borderColor, Color::border());

    synthetic_touches::tap(findButton(window, "Confirm"));
    drain();
    // Confirm neither closes the page nor pushes another.
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_TRUE(server.received().empty()) << "neither page sends a request";

    // The language is switched before the second page is made, and only that page's view is
    // searched, as the first was built in English.
    Localized::manager().setLanguage("zh-Hans");
    navigation->pushViewController(make<AdjustLimitViewController>(), false);
    drain();
    EXPECT_TRUE(findLabel(navigation->topViewController()->view(),
                          RS::adjust_Limit_Range("$1000~$1990") + "\n" + RS::adjust_Limit_Current("$10")));
    // The expected text above comes from the same RS calls as the page's, so it would match in
    // English too. This line proves that the language did change.
    EXPECT_NE(RS::adjust_Limit_Range("$1000~$1990"), "The adjustable range is $1000~$1990");
}

} // namespace
