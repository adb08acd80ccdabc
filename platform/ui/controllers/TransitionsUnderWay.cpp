#include "platform/ui/controllers/TransitionsUnderWay.hpp"

#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIWindow.hpp"

#include <memory>

namespace {

// The screen, its children and what each of them presents, depth first.
bool underWay(const std::shared_ptr<UIViewController>& screen)
{
    if (!screen) {
        return false;
    }
    if (screen->isBeingPresented() || screen->isBeingDismissed() || screen->isMovingToParent() ||
        screen->isMovingFromParent()) {
        return true;
    }
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(screen);
        navigation && navigation->isTransitioning()) {
        return true;
    }
    for (const auto& child : screen->children()) {
        if (underWay(child)) {
            return true;
        }
    }
    // Only the topmost container presents (presentedViewController of a child answers its
    // container's), so asking every screen on the way finds each presentation.
    return screen->parent() == nullptr && underWay(screen->presentedViewController());
}

} // namespace

bool isTransitionUnderWay(const UIWindow& window)
{
    return underWay(window.rootViewController());
}
