/*
 * Turns a sign-in answer into a signed-in app by storing its token and replacing the root screen.
 */
#include "app/login/SignInHandOff.hpp"

#include "app/account/UserManager.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"

void handOff(const LoginRegisterResponse& response)
{
    if (response.token.empty()) {
        return;
    }
    // Stored first, so the new tab bar is made with the token already in place.
    UserManager::manager().update(response.token);
    auto tabBar = make<BaseTabBarController>();
    if (auto window = UIApplication::shared().keyWindow()) {
        window->setRootViewController(tabBar);
    }
}
