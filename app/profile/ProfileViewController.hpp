#pragma once
// The profile tab's root screen (made once by the tab bar): the profile header (ProfileHeader)
// over two titled sections of rows, built from the user record, the identity status and the
// asset cache as they are when the rows are built.
//
// General: "Phone Number" (the user's, "" without a record), "Email" (the user's, else the
// e-mail of the last sign-in) (a tap on either does nothing) and "KYC" with the status's text in
// its colour (nothing without a status record: the app does not know it yet).
// The KYC tap does nothing without a status record; an unsubmitted or rejected user gets a new
// identity form, a user under review or approved the result page that says so.
// Service, each with an arrow: "Receive Code" (the receive-code screen), "Currency" (the first
// default asset's currency, "USD" when none is, nothing while no asset is known), "Invite
// Friends" with "Earn $10" in 0xEBAC01 (the invite poster), "Customer Service" (the
// customer-service list) and the developers' "H5 test page" (WebUrls::testIndex() through the
// router).
//
// The currency tap opens the asset sheet with the default asset marked; the asset picked is the
// row the user saw, found again by its assetId in the current cache (a pick no longer there does
// nothing), and becomes the default through AssetsManager::setDefaultAsset, after which the rows
// are rebuilt. The rows are rebuilt and the table reloaded at every appearance, at every
// NotificationKeys::userInfo post and after a default-asset change. Each appearance also
// reloads the user and the identity status (UserManager::updateUserInfo), at most once every
// few seconds (ReloadThrottle), so a check decided meanwhile shows when the tab is shown again;
// a reload that found the server away tells so once (ServerReach.hpp), and the server answering
// again reloads them by itself. The navigation bar is
// hidden while the screen is on top; the status bar text is light over the dark header.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/common/ReloadThrottle.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

class ProfileHeader;

class ProfileViewController : public BaseTableViewController, public RootViewControllerDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}
    UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::lightContent; }

    const std::shared_ptr<ProfileHeader>& header() const { return header_; }

    int numberOfSections(UITableView& tableView) override;
    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, int section) override;
    CGFloat heightForHeaderInSection(UITableView& tableView, int section) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

protected:
    void setupTableHeaderViews() override;

private:
    void setupViews();
    void handleDatas();
    // handleDatas() and a reload of the table.
    void reloadRows();
    void openKyc();
    void serverReachChanged();
    void chooseDefaultAsset();

    std::shared_ptr<ProfileHeader> header_;
    ReloadThrottle reloads_;
};
