/*
 * Runs the work shared by the screens at each stage of their appearance, and lets a screen stand
 * in as delegate of the swipe back gesture. Taking over saves the current delegate weakly in
 * delegate_, gestureRecognizerShouldBegin() consults it, and disappearing puts it back. Both
 * taking over and handing back ask shouldInterceptPanGesture(), so its answer must stay the same
 * from one to the other.
 */
#include "app/base/controller/BaseViewController.hpp"

#include "app/extensions/UINavigationControllerChange.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"

void BaseViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    edgesForExtendedLayout = UIRectEdge::all;
    view()->setBackgroundColor(UIColor::white());
    takeOverPopGesture();
}

void BaseViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // Again at every appearance: the last disappearance handed the gesture back.
    takeOverPopGesture();
    if (auto navigation = navigationController()) {
        change(*navigation, color(navigationBarStyle()));
    }
    if (needsCurrentBalances()) {
        AssetsManager::getAssets();
    }
}

void BaseViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    isViewAppeared = true;
    // The hooks go only to screens that also implement the delegate interface; for others the cast
    // gives null.
    if (auto* root = dynamic_cast<RootViewControllerDelegate*>(this)) {
        root->root_viewWillDidAppear();
    }
}

void BaseViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    if (auto* root = dynamic_cast<RootViewControllerDelegate*>(this)) {
        root->root_viewWillDisappear();
    }
    handBackPopGesture();
}

std::optional<bool> BaseViewController::gestureRecognizerShouldBegin(UIGestureRecognizer& gestureRecognizer)
{
    // Only a definite yes of the saved delegate lets a swipe through; none, or no answer, is no.
    auto saved = delegate_.lock();
    bool allowed = saved && saved->gestureRecognizerShouldBegin(gestureRecognizer) == true;
    if (shouldInterceptPanGesture()) {
        if (allowed) {
            panGestureIntercept();
        }
        return false;
    }
    return allowed;
}

void BaseViewController::takeOverPopGesture()
{
    if (!shouldInterceptPanGesture()) {
        return;
    }
    auto navigation = navigationController();
    if (!navigation) {
        return;
    }
    auto gesture = navigation->interactivePopGestureRecognizer();
    auto current = gesture->delegate();
    // Loading and appearing both lead here. Without this check the second call would save the
    // screen as its own delegate, and gestureRecognizerShouldBegin() would then call itself
    // without end. The cast picks the delegate base, the type the gesture's pointer has.
    if (current.get() == static_cast<UIGestureRecognizerDelegate*>(this)) {
        return;
    }
    delegate_ = current;
    gesture->setDelegate(sharedOf(this));
}

void BaseViewController::handBackPopGesture()
{
    auto saved = delegate_.lock();
    // A saved delegate that has been released cannot be restored, so the gesture is then left as
    // it is.
    if (!saved || !shouldInterceptPanGesture()) {
        return;
    }
    if (auto navigation = navigationController()) {
        navigation->interactivePopGestureRecognizer()->setDelegate(saved);
    }
}
