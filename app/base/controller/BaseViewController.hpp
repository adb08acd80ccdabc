#pragma once
// The base of every screen of the app: a dispose bag, a white view reaching under the bars, the
// navigation bar's colour while the screen is on top (repainted at every appearance), portrait
// only, a dark status bar, and the two hooks of the tab roots (RootViewControllerDelegate).
// Screens are made with make<T>(args...); overriders of viewDidLoad, viewWillAppear and
// viewWillDisappear call the base first. A screen builds itself in viewDidLoad:
//
//     class CardDetailViewController : public BaseViewController {
//     public:
//         explicit CardDetailViewController(CardModel card) : card_(std::move(card)) {}
//
//         void viewDidLoad() override
//         {
//             BaseViewController::viewDidLoad();
//             setupViews();  // subviews in z-order, then their constraints; actions with bindWeak
//             updateViews(); // everything the data decides; may run again
//         }
//
//     private:
//         void setupViews();
//         void updateViews();
//
//         std::shared_ptr<UILabel> nameLabel_;
//         CardModel card_;
//     };
//
// Current balances: a screen that shows an available balance or lets the person spend answers
// needsCurrentBalances() true, and the base reloads the assets (AssetsManager::getAssets) in
// viewWillAppear, at every appearance, the first too: money also arrives from outside the app.
// The screen takes the new figures through AssetsManager::reloadedNotification (itself, or the
// asset chip it shows); it never sends that reload itself.
//
// Asking before leaving: a screen whose shouldInterceptPanGesture() answers true stands in for
// the swipe back's own delegate from its view's load and at each appearance, until it
// disappears. A swipe that the stack would let pop it then runs panGestureIntercept() instead,
// and the gesture does not begin: the screen asks, and pops itself if the user agrees.
#include "app/base/controller/CommonNavigationBarStyle.hpp"
#include "platform/rx/DisposeBag.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/input/UIGestureRecognizer.hpp"

#include <memory>
#include <optional>

class BaseViewController : public UIViewController, public UIGestureRecognizerDelegate {
public:
    // Subscriptions of the screen: they end when it is released.
    rx::DisposeBag disposeBag;
    // Becomes true at the first viewDidAppear and stays true.
    bool isViewAppeared = false;

    // Whether this screen takes the swipe back over (default: no).
    virtual bool shouldInterceptPanGesture() const { return false; }
    // Runs in place of a swipe back that would have popped this screen.
    virtual void panGestureIntercept() {}
    // Whether the assets are reloaded at each appearance (default: no).
    virtual bool needsCurrentBalances() const { return false; }
    // The bar's colour while this screen is on top.
    virtual CommonNavigationBarStyle navigationBarStyle() const { return CommonNavigationBarStyle::white; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    UIInterfaceOrientationMask supportedInterfaceOrientations() const override
    {
        return UIInterfaceOrientationMask::portrait;
    }
    UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override
    {
        return UIInterfaceOrientation::portrait;
    }
    UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::darkContent; }

    // Asked as the swipe back's stand-in delegate; always answers.
    std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer& gestureRecognizer) override;

private:
    // Stands in for the swipe back's delegate, when this screen intercepts and is in a stack.
    void takeOverPopGesture();
    // Gives the swipe back its own delegate again.
    void handBackPopGesture();

    // The delegate this screen stands in for (held weakly, as the gesture holds it).
    std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
};
