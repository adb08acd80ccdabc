#pragma once
// A small screen for the desktop tests, in a window on a 320 x 568 phone at scale 2: a red
// button at the top, two text fields (the upper one takes digits only), and a scroll view with
// 1,000 points of content at the bottom, all under a navigation controller whose bar takes the
// top 64 points: the screen's view, and so every place given here, starts below it.
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "tests/support/PlatformTest.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

class DigitsOnly : public UITextFieldDelegate {
public:
    std::optional<bool> textField(UITextField&, NSRange, const std::string& replacement) override
    {
        return std::all_of(replacement.begin(), replacement.end(), [](unsigned char c) { return std::isdigit(c); });
    }
};

class DesktopTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        DeviceProfile::set(DeviceProfile::smallPhone());
        window = make<UIWindow>();
        screen = make<UIViewController>();
        const auto& view = screen->view();
        view->setBackgroundColor(UIColor::white());

        button = make<UIButton>(CGRect{20, 80, 120, 44});
        button->setBackgroundColor(UIColor::red());
        button->setTitle("Tap", UIControlState::normal);
        button->addAction(UIControlEvents::touchUpInside, [this](UIControl&) { ++taps; });

        // Added lower one first: the reading order is not the order of the subviews.
        lower = make<UITextField>(CGRect{20, 200, 280, 36});
        lower->setPlaceholder("Lower");
        upper = make<UITextField>(CGRect{20, 150, 280, 36});
        upper->setPlaceholder("Upper");
        upper->setDelegate(digits);
        upper->addAction(UIControlEvents::editingDidEndOnExit, [this](UIControl&) { ++returns; });

        scroll = make<UIScrollView>(CGRect{0, 300, 320, 200});
        scroll->setContentSize({320, 1000});
        auto stripe = make<UIView>(CGRect{0, 0, 320, 1000});
        stripe->setBackgroundColor(UIColor::fromRGB(0x0000FF));
        scroll->addSubview(stripe);

        for (const auto& v : std::initializer_list<std::shared_ptr<UIView>>{button, lower, upper, scroll}) {
            view->addSubview(v);
        }
        navigation = make<UINavigationController>(screen);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        RunLoop::main().advance(1);
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIButton> button;
    std::shared_ptr<UITextField> upper;
    std::shared_ptr<UITextField> lower;
    std::shared_ptr<UIScrollView> scroll;
    std::shared_ptr<DigitsOnly> digits = std::make_shared<DigitsOnly>();
    int taps = 0;
    int returns = 0;
};
