// The page title header sizes itself from its texts and the screen width when it is made.
#include "app/login/view/TitleView.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fixed metrics: the 24-point title line is 30 high; a subtitle line is 17.5 high, with
// 7-point characters, so 46 fit in 375 - 48 points and 52 in 414 - 48. Label heights are
// rounded up to the screen's pixels (a third of a point).
class TitleViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    }
    static double subtitle(int lines) { return std::ceil(lines * 17.5 * 3) / 3; }
    static void expectSize(const std::string& title, const std::string& subTitle, double width, double height)
    {
        auto view = make<TitleView>(title, subTitle);
        EXPECT_EQ(view->frame(), (CGRect{0, 0, width, height}));
        view->layoutIfNeeded();
        EXPECT_EQ(view->titleLabel()->frame(), (CGRect{24, 0, width - 48, 30}));
        EXPECT_DOUBLE_EQ(view->subTitleLabel()->frame().minY(), 46);
        EXPECT_EQ(view->titleLabel()->text(), title);
    }
};

class WideTitleViewTest : public TitleViewTest {
protected:
    DeviceProfile device() const override { return DeviceProfile::largePhone(); }
};

TEST_F(TitleViewTest, IsOneScreenWideAndAsTallAsTitleGapAndWrappedSubtitle)
{
    struct Case {
        const char* name;
        std::string title;
        std::string subTitle;
        double height;
    };
    const Case cases[] = {
        {"one subtitle line", "Welcome back", "We guard", 30 + 16 + subtitle(1)},
        {"three short lines", "Welcome back", "one\ntwo\nthree", 30 + 16 + subtitle(3)},
        {"wrapped at the width", "Welcome back", std::string(100, 'x'), 30 + 16 + subtitle(3)},
        {"a long title stays on one line", std::string(60, 'T'), "We guard", 30 + 16 + subtitle(1)},
        {"an empty subtitle keeps the gap", "Welcome back", "", 30 + 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSize(c.title, c.subTitle, 375, c.height);
    }
}

TEST_F(WideTitleViewTest, WrapsTheSubtitleAtTheWiderScreen)
{
    expectSize("Welcome back", std::string(100, 'x'), 414, 30 + 16 + subtitle(2));
}

} // namespace
