/*
 * Installs an application delegate holding the given window for the object's lifetime; the
 * destructor leaves no delegate at all rather than restoring an earlier one.
 */
#include "tests/app/support/DelegateWindow.hpp"

#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"

DelegateWindow::DelegateWindow(std::shared_ptr<UIWindow> window) : delegate_(std::make_shared<UIApplicationDelegate>())
{
    delegate_->window = std::move(window);
    UIApplication::shared().setDelegate(delegate_);
}

DelegateWindow::~DelegateWindow()
{
    UIApplication::shared().setDelegate(nullptr);
}
