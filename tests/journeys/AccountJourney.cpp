#include "tests/journeys/AccountJourney.hpp"

#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/LocalServer.hpp"
#include "devserver/Sandbox.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"

void AccountJourney::askForCode(const std::string& email, const std::string& password)
{
    ASSERT_TRUE(journey->tap("Create an account"));
    ASSERT_TRUE(journey->type(email, "Email address"));
    ASSERT_TRUE(journey->type(password, "Password"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Continue"));
    ASSERT_TRUE(journey->tap("Accept")) << "the terms, asked for since the box is not ticked";
    ASSERT_TRUE(journey->shows("Verfiy")) << journey->describe();
}

std::string AccountJourney::code(const std::string& email)
{
    return server->sandbox().lastCode(email);
}

void AccountJourney::signIn(const std::string& email, const std::string& password)
{
    ASSERT_TRUE(journey->clear("Email address")); // it offers the last address; typed anew all the same
    ASSERT_TRUE(journey->type(email, "Email address"));
    ASSERT_TRUE(journey->type(password, "Password"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Sign In"));
}

void AccountJourney::signInAsTheDemoAccount()
{
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(localServerDemoEmail(), localServerDemoPassword()));
}

void AccountJourney::visitEveryTab()
{
    for (const char* tab : {"Wallet", "Invite", "Me", "Card"}) {
        ASSERT_TRUE(journey->tap(tab));
    }
}

void AccountJourney::continueWithCode(const std::string& typed)
{
    ASSERT_TRUE(journey->clear("Enter Verification Code"));
    ASSERT_TRUE(journey->type(typed, "Enter Verification Code"));
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
    ASSERT_TRUE(journey->tap("Continue"));
}

std::vector<ReceivedRequest> AccountJourney::requestsTo(const std::string& path) const
{
    std::vector<ReceivedRequest> found;
    for (const auto& request : server->received()) {
        if (request.path == path) {
            found.push_back(request);
        }
    }
    return found;
}

std::shared_ptr<UINavigationController> AccountJourney::cardTab()
{
    auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(UIApplication::shared().keyWindow()->rootViewController());
    return tabBar ? std::dynamic_pointer_cast<UINavigationController>(tabBar->viewControllers().at(0)) : nullptr;
}
