#pragma once
// The settings screen, pushed without arguments by the profile header's settings button: five
// rows (Language, Version with the app's "v" version, About Us, and the developer rows "Test"
// and "Address" with their fixed English texts) over two buttons fixed at the bottom of the
// view, "Log Out" and, under it, "Cancel the account". The rows' insets let the last row scroll
// clear of the buttons (16 + the bottom safe area + 132 at the bottom).
//
// Rows: Language pushes the language screen; Version runs the version check with its "Already
// latest version" toast; About Us opens WebUrls::about() through the router; Test pushes the
// developer screen; Address pushes the address book in manage mode. The pushing rows
// hold the screen weakly.
//
// Log Out asks in a confirm popup whose first action, "Confirm", has the cancel style and signs
// out ("Cancel", second, has the theme style and only closes it). After "Confirm" the key
// window's root becomes a new navigation stack over a new welcome page, without animation (no
// key window: the sign-out only). No server call.
//
// Cancel the account runs Common::desctruction: its code sheet (no biometric prompt) sends the
// deletion with the code, and on success closes before the completion runs. The completion signs
// out, leaves for the welcome page as Log Out does and tells "Account deleted" on the key window;
// a refusal is the sheet's toast only.
#include "app/base/table/BaseTableViewController.hpp"

#include <memory>

class UIButton;

class SettingViewController : public BaseTableViewController {
public:
    void viewDidLoad() override;

    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

private:
    void setupViews();
    void handleDatas();
    void cancelAction();
    void logoutAction();

    std::shared_ptr<UIButton> cancelButton_;
    std::shared_ptr<UIButton> logoutButton_;
};

// Signs the user out and makes a new navigation stack over a new welcome page the key window's
// root, without animation; without a key window only the sign-out happens.
void signOutToWelcomePage();
