#pragma once
// The steps of the account journeys, as a person takes them from the welcome page or the
// sign-in page: the sign-up form up to the code page, the e-mail code the server peer sent,
// signing in, and a visit to every tab.
#include "tests/journeys/AppJourney.hpp"

#include <memory>
#include <string>
#include <vector>

class UINavigationController;

class AccountJourney : public AppJourney {
protected:
    // From the welcome page, the sign-up form filled in and sent: the code page, with the code
    // on its way.
    void askForCode(const std::string& email, const std::string& password);
    // From the welcome page, signed up with an inviter's invitation code and the e-mail code: the
    // tab bar.
    void signUpWithInvitation(const std::string& email, const std::string& password, const std::string& inviteCode);
    // The last e-mail code the peer made for `email`.
    std::string code(const std::string& email);
    // On the sign-in page: the address (anything it offers cleared first) and the password.
    void signIn(const std::string& email, const std::string& password);
    // From the welcome page, signed in as the embedded peer's demo account.
    void signInAsTheDemoAccount();
    void visitEveryTab();
    // From a tab of the English app: Me, the settings, "Language", "简体中文" and "Save"; the
    // settings in Chinese.
    void switchToChinese();
    // On the e-mail code sheet of a sensitive action: the code typed (the field emptied first) and
    // "Continue" tapped, with the keyboard's bar out of the way.
    void continueWithCode(const std::string& typed);
    // On a form, as a person does: the row brought into sight, the text typed, the keyboard put
    // away.
    void fillRow(const std::string& placeholderOrLabel, const std::string& text);
    // On the identity form: the photo picker will confirm a picture, and the slot showing that
    // template image is tapped (scrolled into sight first, out from under the bottom button).
    void uploadPhoto(const std::string& caption, const std::string& templateImage);
    // On the address form: every text row and the number, as a person types them (a London
    // address, the number of the test phone).
    void fillAddressForm(const std::string& firstName);
    // The keyboard put away, when its bar shows.
    void doneTyping();
    // The card tab's navigation stack in the signed-in tab bar; nullptr before sign-in.
    static std::shared_ptr<UINavigationController> cardTab();
    // The requests the peer received at that path, oldest first.
    std::vector<ReceivedRequest> requestsTo(const std::string& path) const;
};
