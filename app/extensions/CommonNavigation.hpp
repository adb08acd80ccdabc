#pragma once
// Navigation from the screen on display, for code that holds no screen of its own (the request
// layer's toasts, the stores, the router, the popups). The same operations on a given screen are
// in UIViewControllerNavigation.hpp. Each does nothing when there is no screen on display.
#include "platform/foundation/AnyClass.hpp"

#include <functional>
#include <memory>

class UIViewController;

namespace Common {

// The screen on top: from the key window's root screen down through a tab bar controller's
// selected screen, a navigation controller's top screen and a split view controller's last
// child (a split view without children is itself the answer); screens presented over it are
// not followed. Nothing without a key window or a root screen, or when a tab bar or navigation
// controller has no selected or top screen.
std::shared_ptr<UIViewController> currentViewController();

// Pushes onto the navigation controller of the screen on display.
void push(const std::shared_ptr<UIViewController>& viewController, bool animated = true);

// From the screen on display: pops back to the screen of class T nearest the root, else pushes
// `target` (see pushNewOrPopExist in UIViewControllerNavigation.hpp). T is the static type of
// the target, not its run-time class.
void pushNewOrPopExist(const std::shared_ptr<UIViewController>& target, AnyClass type, bool animated = true);
template <class T>
void pushNewOrPopExist(const std::shared_ptr<T>& target, bool animated = true)
{
    pushNewOrPopExist(target, AnyClass::of<T>(), animated);
}

// Signed in: runs the completion at once. Signed out: the given screen, else the screen on
// display, pushes the sign-in screen (toLogin), and the completion is not run.
void judgeOrLogin(const std::shared_ptr<UIViewController>& viewController = nullptr,
                  const std::function<void()>& completion = {});

} // namespace Common
