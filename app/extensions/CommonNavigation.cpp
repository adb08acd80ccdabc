#include "app/extensions/CommonNavigation.hpp"

#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/core/UIWindow.hpp"

std::shared_ptr<UIViewController> Common::currentViewController()
{
    auto window = UIApplication::shared().keyWindow();
    std::shared_ptr<UIViewController> candidate = window ? window->rootViewController() : nullptr;
    while (candidate) {
        if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(candidate)) {
            candidate = tabs->selectedViewController();
        } else if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(candidate)) {
            candidate = navigation->topViewController();
        } else {
            break;
        }
    }
    return candidate;
}
