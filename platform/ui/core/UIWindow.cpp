/*
 * Ties the window's visibility to the appearance calls its root screen gets. Whichever comes
 * second, showing the window or setting the root, makes the root appear, with layout done between
 * the begin and end calls. Replacing the root takes the old tree down before the new one is
 * installed, and ends the old presentations last.
 */
#include "platform/ui/core/UIWindow.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/ServiceCalls.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/input/KeyboardHost.hpp"

#include <vector>

UIWindow::UIWindow() : UIView(screenBounds()) {}

UIWindow::~UIWindow() = default;

CGRect UIWindow::screenBounds()
{
    DeviceProfile profile = DeviceProfile::current();
    return {0, 0, profile.screenWidth, profile.screenHeight};
}

void UIWindow::initialize()
{
    UIView::initialize();
    setHidden(true);
    UIApplication::shared(); // installs the delegate-window seam of the foundation layer
}

void UIWindow::makeKeyAndVisible()
{
    service_calls::record("UIWindow", "makeKeyAndVisible");
    auto self = std::static_pointer_cast<UIWindow>(sharedOf(this));
    // Comes before the hidden check, so calling this on a window already shown still makes it key
    // without a second appearance of the root.
    UIApplication::shared().windowDidBecomeKey(self);
    if (!isHidden()) {
        return;
    }
    setHidden(false);
    if (root_) {
        root_->beginAppearanceTransition(true, false);
        setNeedsLayout();
        layoutIfNeeded();
        root_->endAppearanceTransition();
    }
}

bool UIWindow::isKeyWindow() const
{
    return UIApplication::shared().keyWindow().get() == this;
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller)
{
    if (controller == root_) {
        return;
    }
    // Holds the window for the whole call, since the appearance callbacks below run code that
    // could drop the last other reference.
    auto self = sharedOf(this);
    bool visible = !isHidden();
    // What the old root presented ends like a dismissal once the new root is in place.
    std::vector<std::shared_ptr<UIViewController>> ended;
    // The move empties root_, so rootViewController() gives null while the old screens get their
    // callbacks.
    if (auto old = std::move(root_)) {
        // The old root and everything it presented leave the window now.
        if (visible) {
            old->beginAppearanceTransition(false, false);
        }
        std::vector<std::shared_ptr<UIViewController>> presented;
        // The chain is collected first because the loop below cuts the links it is walked by. If
        // the root presented A and A presented B, B leaves first, then A, then the root.
        for (auto screen = old->presentedViewController(); screen; screen = screen->presentedViewController()) {
            presented.push_back(screen);
        }
        for (auto it = presented.rbegin(); it != presented.rend(); ++it) {
            if (visible) {
                (*it)->beginAppearanceTransition(false, false);
                (*it)->endAppearanceTransition();
            }
            if (const auto& view = (*it)->viewIfLoaded()) {
                view->removeFromSuperview();
            }
            (*it)->presenting_.reset();
            (*it)->presented_.reset();
        }
        old->presented_.reset();
        // Carries the presented screens out of this block, which keeps them alive until
        // endPresentations() at the end.
        ended = std::move(presented);
        if (const auto& view = old->viewIfLoaded(); view && view->superview().get() == this) {
            view->removeFromSuperview();
        }
        if (visible) {
            old->endAppearanceTransition();
        }
    } // the old tree is released here unless someone else holds it
    root_ = std::move(controller);
    if (root_) {
        const auto& view = root_->view();
        view->setFrame(bounds());
        view->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
        // Index 0 puts the root's view beneath whatever else the window already holds, such as the
        // keyboard area.
        insertSubview(view, 0);
        if (visible) {
            root_->beginAppearanceTransition(true, false);
        }
        setNeedsLayout();
        layoutIfNeeded();
        if (visible) {
            root_->endAppearanceTransition();
        }
    }
    // Reached with a null controller too, so clearing the root also ends its presentations.
    UIViewController::endPresentations(ended);
}

UIEdgeInsets UIWindow::safeAreaInsets() const
{
    SafeAreaInsets insets = DeviceProfile::current().safeAreaInsets;
    return {insets.top, insets.left, insets.bottom, insets.right};
}

void UIWindow::didAddSubview(UIView* subview)
{
    UIView::didAddSubview(subview);
    KeyboardHost::keepAbove(*this, subview);
}
