#pragma once
// Finding the screen on display, for code that holds no screen of its own (the request layer's
// toasts, the stores, the router).
#include <memory>

class UIViewController;

namespace Common {

// The screen on top: from the key window's root screen down through a tab bar controller's
// selected screen and a navigation controller's top screen; screens presented over it are not
// followed. Nothing without a key window or a root screen, or when a container has no selected
// or top screen.
std::shared_ptr<UIViewController> currentViewController();

} // namespace Common
