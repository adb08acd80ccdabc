/*
 * Styles the navigation bar once, when the controller's view loads, and prepares each screen
 * pushed above another before the base class performs the push. The left item it installs leads to
 * _backAction(), which pops the top screen.
 */
#include "app/base/controller/BaseNavigationViewController.hpp"

#include "app/extensions/UIColorImage.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <limits>

void BaseNavigationViewController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    interactivePopEdgeWidth = std::numeric_limits<CGFloat>::infinity(); // swipe back from anywhere

    const auto& bar = navigationBar();
    bar->setBarTintColor(Color::background());
    bar->setTranslucent(false);
    bar->setTitleTextAttributes({.foregroundColor = UIColor::white()}); // covered by the appearance

    // The edits go to a local value and show only once it is set back on the bar. The same value
    // serves as the scroll edge appearance, so the bar looks alike whether or not content is
    // scrolled under it.
    auto appearance = bar->standardAppearance();
    appearance.shadowImage = asImage(UIColor::clear()); // no hairline under the bar
    appearance.titleTextAttributes = {.font = UIFontExt::roboto(16), .foregroundColor = Color::text()};
    appearance.backgroundColor = Color::background();
    bar->setStandardAppearance(appearance);
    bar->setScrollEdgeAppearance(appearance);
}

void BaseNavigationViewController::pushViewController(const std::shared_ptr<UIViewController>& viewController,
                                                      bool animated)
{
    // The root is placed at creation and never comes here; every later screen does.
    if (viewController && !viewControllers().empty()) {
        const auto& item = viewController->navigationItem();
        // A screen that hides its back button keeps its left item untouched; for the others, a
        // left item set before the push is replaced here.
        if (!item->hidesBackButton()) {
            item->setLeftBarButtonItem(make<UIBarButtonItem>(
                RI::icon_back(), UIBarButtonItemStyle::plain, bindWeak(this, &BaseNavigationViewController::_backAction)));
        }
        // Has to be set before the base push below, which is when the tab bar's visibility is
        // decided.
        viewController->hidesBottomBarWhenPushed = true;
    }
    UINavigationController::pushViewController(viewController, animated);
}

void BaseNavigationViewController::_backAction()
{
    popViewController(true);
}
