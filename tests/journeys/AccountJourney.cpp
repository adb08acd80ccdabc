/*
 * Scripted walks through the account screens, shared by the journey fixtures that derive from this
 * class. Each step finds its target by the text or image on screen and drives the app through
 * `journey`, while codes and received requests are read straight from the peer behind `server`.
 * The steps rely on the screen the one before leaves: askForCode ends on the code page, where the
 * digits from code() go in, and signIn expects the page that "Get Started" opens. A failed ASSERT
 * ends only the step it stands in, so a caller that must stop too wraps the call in
 * ASSERT_NO_FATAL_FAILURE.
 */
#include "tests/journeys/AccountJourney.hpp"

#include "app/shell/BaseTabBarController.hpp"
#include "app/launcher/LocalServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/components/PhotoPreviewSheet.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIColor.hpp"
#include "platform/ui/core/UIImage.hpp"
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

void AccountJourney::signUpWithInvitation(const std::string& email, const std::string& password,
                                          const std::string& inviteCode)
{
    ASSERT_TRUE(journey->tap("Create an account"));
    ASSERT_TRUE(journey->type(email, "Email address"));
    ASSERT_TRUE(journey->type(password, "Password"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Have a invitation code"));
    ASSERT_TRUE(journey->type(inviteCode, "Invitation Code"));
    // Both buttons read "Continue", so only the order tells them apart: the first tap goes to the
    // invitation sheet, the second to the form beneath it.
    ASSERT_TRUE(journey->tap("Continue")) << "the sheet's";
    ASSERT_TRUE(journey->tap("Continue")) << "the form's";
    ASSERT_TRUE(journey->tap("Accept"));
    // Read after "Accept", since code() gives the last code made for the address, and this
    // sign-up's is made only once the form is sent.
    ASSERT_TRUE(journey->typeIntoFocus(code(email)));
    ASSERT_TRUE(journey->tap("Verfiy"));
    ASSERT_TRUE(journey->shows("Wallet")) << journey->describe();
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

void AccountJourney::switchToChinese()
{
    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_TRUE(journey->tapImage("icon_profile_setting")) << journey->describe();
    ASSERT_TRUE(journey->tap("Language"));
    ASSERT_TRUE(journey->tap("简体中文"));
    ASSERT_TRUE(journey->tap("Save"));
}

void AccountJourney::visitEveryTab()
{
    // The walk ends on "Card", so a test that goes on from here starts on that tab.
    for (const char* tab : {"Wallet", "Invite", "Me", "Card"}) {
        ASSERT_TRUE(journey->tap(tab));
    }
}

void AccountJourney::continueWithCode(const std::string& typed)
{
    // Emptied first, so that digits from an earlier attempt do not mix with the new ones.
    ASSERT_TRUE(journey->clear("Enter Verification Code"));
    ASSERT_TRUE(journey->type(typed, "Enter Verification Code"));
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
    ASSERT_TRUE(journey->tap("Continue"));
}

void AccountJourney::fillRow(const std::string& placeholderOrLabel, const std::string& text)
{
    // "Done" is required here, unlike in doneTyping(), so this suits only rows whose keyboard
    // shows its bar.
    ASSERT_TRUE(journey->scrollTo(placeholderOrLabel));
    ASSERT_TRUE(journey->type(text, placeholderOrLabel));
    ASSERT_TRUE(journey->tap("Done"));
}

void AccountJourney::uploadPhoto(const std::string& caption, const std::string& templateImage)
{
    ASSERT_TRUE(journey->scrollTo(caption));
    // The slot's picture out from under the button.
    ASSERT_TRUE(journey->swipe(SwipeDirection::up, caption));
    // Set before the tap, because the tap opens the picker that hands this result over; a plain 60
    // by 40 picture is enough.
    PhotoPreviewSheet::setNextResultForTesting({UIImage::filled(UIColor::fromRGB(0x0F4CA7), {60, 40}, 1)});
    ASSERT_TRUE(journey->tapImage(templateImage));
}

void AccountJourney::fillAddressForm(const std::string& firstName)
{
    // Only the first name varies, and tests lean on the fixed rest: with "Ann" the saved row reads
    // "Ann Lee", and the phone number comes back from the peer as "+44-7700900123".
    for (const auto& [title, text] : std::vector<std::pair<std::string, std::string>>{
             {"First Name", firstName},
             {"Last Name", "Lee"},
             {"State/Province/Region", "England"},
             {"City", "London"},
             {"Street address", "1 Upper Street"},
             {"Detailed address", "Flat 3"},
             {"Post code", "N1 9GU"},
             {"Phone Number", "7700900123"},
             {"Email", "ann@example.com"}}) {
        // Runs before each row and not after it, so the keyboard may still be up after "Email";
        // the caller puts it away before scrolling on or submitting.
        ASSERT_NO_FATAL_FAILURE(doneTyping());
        ASSERT_TRUE(journey->scrollTo(title)) << journey->describe();
        ASSERT_TRUE(journey->type(text, title)) << journey->describe();
    }
}

void AccountJourney::doneTyping()
{
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
}

std::vector<ReceivedRequest> AccountJourney::requestsTo(const std::string& path) const
{
    // Copies of the requests whose path matches exactly, empty when there are none. Requests that
    // arrive later are not added, so call it again after a further step.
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
    // Either cast gives nullptr when the controller is of another type, which is how a root other
    // than the tab bar ends up as nullptr. Tab 0 holds the card stack.
    auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(UIApplication::shared().keyWindow()->rootViewController());
    return tabBar ? std::dynamic_pointer_cast<UINavigationController>(tabBar->viewControllers().at(0)) : nullptr;
}
