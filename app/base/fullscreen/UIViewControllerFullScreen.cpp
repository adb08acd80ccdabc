/*
 * Passes a screen's navigation wishes on to the screen itself, and makes a gesture wait for the
 * swipe back of its navigation controller.
 */
#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"

#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"

void handlePrefersNavigationBarHidden(UIViewController& screen, bool hidden)
{
    screen.setPrefersNavigationBarHidden(hidden);
}

void handleInteractivePopDisabled(UIViewController& screen, bool disabled)
{
    screen.setInteractivePopDisabled(disabled);
}

void handleGestureRequireToFail(UIViewController& screen, const std::shared_ptr<UIGestureRecognizer>& gesture)
{
    auto navigation = screen.navigationController();
    if (gesture && navigation) {
        // The wait is put on the caller's gesture, not on the swipe back, and uses the controller
        // found now, so the screen must already be on a stack.
        gesture->require(navigation->interactivePopGestureRecognizer());
    }
}
