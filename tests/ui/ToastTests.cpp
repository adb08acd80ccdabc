// Toasts and activity toasts.
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIActivityIndicatorView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIView.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/ui/PixelProbe.hpp"

#include <algorithm>
#include <functional>

namespace {

// Counts the touches that end on it. The override does not call the base class, so an ended touch
// handled here goes no further up the responder chain.
class TappableView : public UIView {
public:
    using UIView::UIView;
    int taps = 0;
    void touchesEnded(const UITouches&, const UIEvent*) override { ++taps; }
};

// Window and screen share one 375 x 812 frame at the origin, so a point has the same coordinates
// in both. Tests below mix the two freely on the strength of that.
class ToastTest : public PlatformTest {
protected:
    std::shared_ptr<UIView> window = make<UIView>(CGRect{0, 0, 375, 812});
    std::shared_ptr<TappableView> screen = make<TappableView>(CGRect{0, 0, 375, 812});

    void SetUp() override
    {
        PlatformTest::SetUp();
        window->addSubview(screen);
    }

    // The center is one shared object, and the tests compare exact record counts, so they rely on
    // it holding no records when a test starts.
    ToastCenter& toasts() { return ToastCenter::shared(); }

    // Looks exactly two levels down, from the view to a box to its spinner, and counts spinners.
    // With one indicator on the screen and one on the window, the window still gives 1: the
    // screen's spinner lies a level too deep to be counted.
    std::size_t activityBoxesOn(const UIView& view) const
    {
        std::size_t n = 0;
        for (const auto& subview : view.subviews()) {
            for (const auto& inner : subview->subviews()) {
                n += dynamic_cast<UIActivityIndicatorView*>(inner.get()) != nullptr ? 1 : 0;
            }
        }
        return n;
    }
};

TEST_F(ToastTest, AToastShowsCentredAndLeavesAfterItsDuration)
{
    auto box = toasts().showToast(screen, "Copied");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->superview(), screen);
    EXPECT_EQ(box->text(), "Copied");
    EXPECT_EQ(box->label()->text(), "Copied");
    EXPECT_EQ(box->label()->textColor(), UIColor::white());
    // Half of 375 and half of 812, the middle of the screen.
    EXPECT_NEAR(box->center().x, 187.5, 1e-9);
    EXPECT_NEAR(box->center().y, 406, 1e-9);
    EXPECT_EQ(box->backgroundColor(), UIColor::black().withAlphaComponent(0.8));
    EXPECT_GT(box->layer()->cornerRadius, 0);
    EXPECT_EQ(toasts().showingToastTexts(), (std::vector<std::string>{"Copied"}));

    // A long text wraps within 80 % of the view's width.
    std::string longText(40, 'w');
    longText.append(" ").append(40, 'w'); // appended: g++ 12 warns falsely on a temporary string's +
    auto shortOne = toasts().showToast(screen, longText, 1.0);
    EXPECT_LE(shortOne->bounds().width(), 375 * ToastCenter::maxWidthShare);
    // The two 40-letter words have one space between them to break at. Standing taller than the
    // one-line "Copied" is how the wrap shows.
    EXPECT_GT(shortOne->label()->bounds().height(), box->label()->bounds().height());
    RunLoop::main().advance(1.01);
    EXPECT_EQ(shortOne->superview(), nullptr);
    // The clock now stands at 1.01 + 1.9 = 2.91 s and the first toast is still up. The next step
    // takes it to 3.01 s, past the default duration.
    RunLoop::main().advance(1.9);
    EXPECT_EQ(box->superview(), screen);
    RunLoop::main().advance(0.1);
    EXPECT_EQ(box->superview(), nullptr);

    // Records outlive their toasts and keep the order of showing, so both are still listed here
    // with showing turned off.
    auto records = toasts().toasts();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, "Copied");
    EXPECT_EQ(records[0].view.lock(), screen);
    EXPECT_EQ(records[0].duration, ToastCenter::defaultDuration);
    EXPECT_FALSE(records[0].showing);
    EXPECT_FALSE(records[1].showing);
    EXPECT_TRUE(toasts().showingToastTexts().empty());
}

TEST_F(ToastTest, OneActivityToastPerViewAndWindowAndViewStaySeparate)
{
    toasts().hideToastActivity(screen); // none showing: harmless
    toasts().makeToastActivity(screen);
    toasts().makeToastActivity(screen); // a second one on the same view does nothing
    EXPECT_EQ(activityBoxesOn(*screen), 1u);
    toasts().makeToastActivity(window);
    EXPECT_EQ(activityBoxesOn(*window), 1u);

    toasts().hideToastActivity(screen);
    EXPECT_EQ(activityBoxesOn(*screen), 0u);
    EXPECT_NE(toasts().toastActivityView(*window), nullptr); // the window's stays
    // With nothing left on the screen, a further hide must not fall through to the indicator of
    // the window that contains it.
    toasts().hideToastActivity(screen);
    EXPECT_NE(toasts().toastActivityView(*window), nullptr);
    toasts().hideToastActivity(window);
    EXPECT_EQ(toasts().toastActivityView(*window), nullptr);

    auto records = toasts().activities();
    // Three calls to make an indicator leave two records: the repeated one on the screen added
    // none, and hiding removed none.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].view.lock(), screen);
    EXPECT_EQ(records[1].view.lock(), window);
    EXPECT_TRUE(std::none_of(records.begin(), records.end(), [](const auto& r) { return r.showing; }));
}

TEST_F(ToastTest, ToastsDoNotBlockTouches)
{
    toasts().makeToastActivity(window);
    toasts().showToast(window, "Loading failed");
    auto indicator = toasts().toastActivityView(*window);
    // The cast is unchecked, so this relies on the box having the spinner as its first subview.
    auto spinner = std::static_pointer_cast<UIActivityIndicatorView>(indicator->subviews().front());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(indicator->isUserInteractionEnabled());

    // The box sits directly in the window, so its centre is already a point in window coordinates.
    // The tap lands inside the box yet reaches the screen behind it.
    EXPECT_EQ(synthetic_touches::tapAt(window, indicator->center()), screen);
    EXPECT_EQ(screen->taps, 1);
}

} // namespace

// A sheet, popup or keyboard added over the screen after the toast or the indicator: both are
// still drawn above it, whole, where they were shown.
TEST_F(ToastTest, AToastAndTheIndicatorAreDrawnAboveWhatCoversTheirViewLater)
{
    screen->setBackgroundColor(UIColor::white());
    struct Case {
        const char* name;
        // A std::function, because the lambdas below capture the fixture. They capture by
        // reference and are called within this test, while it is alive.
        std::function<std::shared_ptr<UIView>()> show;
    };
    const Case cases[] = {
        {"toast", [&] { return toasts().showToast(screen, "Your account still holds money"); }},
        {"indicator", [&] {
             toasts().makeToastActivity(screen);
             return toasts().toastActivityView(*screen);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = c.show();
        ASSERT_TRUE(box);
        // A sheet whose top edge runs through the middle of the box.
        const CGRect shown = box->frame();
        // The frame is in the screen's coordinates, which equal the window's here. The sheet runs
        // from the box's middle to the bottom at 812, so it would hide the lower half if it were
        // drawn on top.
        auto sheet = make<UIView>(CGRect{0, shown.midY(), 375, 812 - shown.midY()});
        sheet->setBackgroundColor(UIColor(1, 0, 0));
        window->addSubview(sheet);

        // At scale 1 a point is one pixel, so frame values can serve as pixel positions.
        const auto shot = graphics::renderView(*window, 1);
        // Inside the box's padding, under its content: 80 % black over the sheet's red.
        const int y = static_cast<int>(shown.maxY()) - 4;
        // Black at 0.8 leaves a fifth of the red: 1 x 0.2 = 0.2. A sheet drawn over the box would
        // give full red, and a box over the bare white screen would give grey.
        EXPECT_TRUE(pixelIs(*shot, static_cast<int>(shown.midX()), y, UIColor(0.2, 0, 0))) << "the box, over the sheet";
        // A toast is at most 300 wide and centred, so its left edge is at 37.5 or beyond and x = 5
        // is clear of it.
        EXPECT_TRUE(pixelIs(*shot, 5, y, UIColor(1, 0, 0))) << "the sheet beside it";

        // The next case needs a bare screen. Both hide calls run in both passes, whichever of the
        // two was shown.
        sheet->removeFromSuperview();
        toasts().hideAllToasts(screen);
        toasts().hideToastActivity(screen);
    }
}
