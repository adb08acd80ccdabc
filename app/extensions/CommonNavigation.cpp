/*
 * Finds the screen on display by walking down the controller hierarchy, and runs navigation from
 * it. The push functions look the screen up at each call and pass it to the global functions of
 * the same name, so no screen is remembered between calls. judgeOrLogin uses the same search, but
 * only when it has to open the sign-in screen and was given none.
 */
#include "app/extensions/CommonNavigation.hpp"

#include "app/account/UserManager.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UISplitViewController.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"

std::shared_ptr<UIViewController> Common::currentViewController()
{
    auto window = UIApplication::shared().keyWindow();
    std::shared_ptr<UIViewController> candidate = window ? window->rootViewController() : nullptr;
    // Each turn goes one container deeper, for example from tab bar to navigation controller to
    // its top screen. A container without a selected or top screen makes the candidate null, which
    // ends the loop and becomes the answer.
    while (candidate) {
        if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(candidate)) {
            candidate = tabs->selectedViewController();
        } else if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(candidate)) {
            candidate = navigation->topViewController();
        } else if (auto split = std::dynamic_pointer_cast<UISplitViewController>(candidate);
                   split && !split->viewControllers().empty()) {
            // The emptiness test above keeps back() off an empty list; a split view without
            // children falls to the last branch and is returned itself.
            candidate = split->viewControllers().back();
        } else {
            break;
        }
    }
    return candidate;
}

void Common::push(const std::shared_ptr<UIViewController>& viewController, bool animated)
{
    if (auto current = currentViewController()) {
        ::push(*current, viewController, animated);
    }
}

void Common::pushNewOrPopExist(const std::shared_ptr<UIViewController>& target, AnyClass type, bool animated)
{
    if (auto current = currentViewController()) {
        ::pushNewOrPopExist(*current, target, type, animated);
    }
}

void Common::judgeOrLogin(const std::shared_ptr<UIViewController>& viewController,
                          const std::function<void()>& completion)
{
    if (UserManager::isLogin()) {
        if (completion) {
            // Runs synchronously, before judgeOrLogin returns.
            completion();
        }
        return;
    }
    // The completion is not kept for later, so a caller that wants it run after signing in has to
    // call again.
    if (auto screen = viewController ? viewController : currentViewController()) {
        toLogin(*screen);
    }
}
