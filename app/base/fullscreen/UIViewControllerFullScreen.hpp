#pragma once
// A screen's reach into the swipe back of its navigation controller, under the app's own names
// (UIViewController(FullScreen)). The flags live on the screen and take effect whenever it is
// the top of its stack (UIViewController::setPrefersNavigationBarHidden and
// setInteractivePopDisabled); nothing is kept here.
//
//     void CardDetailViewController::viewDidLoad()
//     {
//         BaseViewController::viewDidLoad();
//         handlePrefersNavigationBarHidden(*this, true);
//         handleGestureRequireToFail(*this, cardPan_); // the cards' own sideways pan
//     }
#include <memory>

class UIGestureRecognizer;
class UIViewController;

// The navigation bar is hidden while this screen is on top.
void handlePrefersNavigationBarHidden(UIViewController& screen, bool hidden);
// The swipe back does not start while this screen is on top.
void handleInteractivePopDisabled(UIViewController& screen, bool disabled);
// `gesture` may begin only once the swipe back of the screen's navigation controller has
// failed, so a rightward pan inside the screen yields to the swipe back. Without a navigation
// controller there is nothing to wait for, and nothing is done.
void handleGestureRequireToFail(UIViewController& screen, const std::shared_ptr<UIGestureRecognizer>& gesture);
