/*
 * Runs the settings table, its two bottom buttons and the way out to the welcome page. handleDatas
 * describes each row once as a model holding its texts and its tap block; cellForRowAt hands that
 * model to a cell, and didSelectRowAt runs its block, so neither knows which row it serves. Both
 * sign-out paths, the logout popup and the account deletion, end in signOutToWelcomePage, which
 * uses only shared objects and so does not need this screen to be alive.
 */
#include "app/profile/setting/SettingViewController.hpp"

#include "app/account/UserManager.hpp"
#include "app/address/AddressListViewController.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/model/BaseCellModels.hpp"
#include "app/base/table/CommonSeparatorStyle.hpp"
#include "app/card/security/CommonVerification.hpp"
#include "app/common/VersionUpdateManager.hpp"
#include "app/extensions/BundleVersion.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/network/BaseUrl.hpp"
#include "app/popup/AlertActionPopupView.hpp"
#include "app/profile/language/LanguageViewController.hpp"
#include "app/profile/setting/SettingCell.hpp"
#include "app/profile/developer/TestViewController.hpp"
#include "app/resources/R.hpp"
#include "app/shell/SplashViewController.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void signOutToWelcomePage()
{
    // The sign-out comes before the window is touched, so the new welcome page is made only after
    // logout() has been called, and a missing key window cannot prevent the logout.
    UserManager::manager().logout();
    if (auto window = UIApplication::shared().keyWindow()) {
        window->setRootViewController(make<BaseNavigationViewController>(make<SplashViewController>()));
    }
}

void SettingViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    // The cell class is registered in setupViews, before handleDatas supplies rows that need such
    // cells.
    setupViews();
    handleDatas();
}

void SettingViewController::setupViews()
{
    setTitle(RS::setting());
    commonSeparatorStyle(*table());
    table()->setRowHeight(rowHeight<SettingCell>());
    registerAll(*table(), {AnyClass::of<SettingCell>()});
    // The bottom inset adds up, from the view's edge upwards, the 16 gap, the safe area, the 26
    // high cancel button, the 16 gap, the 58 high logout button and 16 of air. With a safe area of
    // 34 that is 166. The same numbers stand in the constraints below, so a changed button height
    // or gap must be changed in both places.
    table()->setContentInset({16, 0, 16 + bottomSafeAreaHeight() + 26 + 16 + 58 + 16, 0});

    cancelButton_ = chain<UIButton>()
                        .normalTitle(RS::cancel_Account())
                        .normalTitleColor(Color::subText())
                        .font(UIFontExt::roboto(16))
                        .sizeToFit(true)
                        .asChildOf(*view());
    addAction(*cancelButton_, bindWeak(this, &SettingViewController::cancelAction));
    logoutButton_ = colorBackgroundButton(RS::logout(), {.action = bindWeak(this, &SettingViewController::logoutAction)})
                        .asChildOf(*view());

    cancelButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(26);
        make.centerX().equalToSuperview();
        make.bottom().equalToSuperview().offset(-(16 + bottomSafeAreaHeight()));
    });
    // Tied to the top of the cancel button, so the pair moves together. The left offset and the
    // centring fix the width between them: in a view 375 wide the button is 375 - 2 × 24 = 327.
    logoutButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(58);
        make.left().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
        make.bottom().equalTo(cancelButton_->snp().top()).offset(-16);
    });
}

void SettingViewController::handleDatas()
{
    // Turns a function that makes a screen into a tap block. The screen is made at the tap, a new
    // one each time, and not when the rows are built. The controller keeps the rows and the rows
    // keep these blocks, so a strong capture here would be a cycle that keeps the controller
    // alive.
    const auto pushing = [weak = weakOf(this)](std::function<std::shared_ptr<UIViewController>()> screen) {
        return [weak, screen] {
            if (auto self = weak.lock()) {
                push(*self, screen(), true);
            }
        };
    };
    // The position in this list is the row's index in the table. Since text and action travel
    // together, rows can be moved, added or removed here without changing the table methods.
    setDatas({
        BaseCellModel{.title = RS::language(),
                      .selectBlock = pushing([] { return make<LanguageViewController>(); })},
        BaseCellModel{.title = RS::version(),
                      .content = releaseVersionNumberPretty(*Bundle::main()),
                      .selectBlock = [] { VersionUpdateManager::sharedManager().checkVerisonUpdate(true); }},
        BaseCellModel{.title = RS::about_Us(), .selectBlock = [] { Router::router(WebUrls::about()); }},
        BaseCellModel{.title = "Test", .content = "Test page",
                      .selectBlock = pushing([] { return make<TestViewController>(); })},
        BaseCellModel{.title = "Address", .content = "Address page",
                      .selectBlock = pushing([] { return make<AddressListViewController>(); })},
    });
}

std::shared_ptr<UITableViewCell> SettingViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    // The cast is unchecked. It holds because setupViews registers SettingCell and the same type
    // supplies the identifier here.
    auto cell = std::static_pointer_cast<SettingCell>(tableView.dequeueReusableCell(cellID<SettingCell>(), indexPath));
    // A null row is passed on as an empty model, which leaves the reused cell's texts alone;
    // otherwise the cell gets its own copy of the row.
    const auto* row = data<BaseCellModel>(static_cast<std::size_t>(indexPath.row));
    cell->setModel(row ? std::optional(*row) : std::nullopt);
    return cell;
}

void SettingViewController::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    // A row without a block is valid and its tap does nothing; the test keeps an empty block from
    // being called.
    if (const auto* row = data<BaseCellModel>(static_cast<std::size_t>(indexPath.row)); row && row->selectBlock) {
        row->selectBlock();
    }
}

void SettingViewController::cancelAction()
{
    // The completion captures nothing, so it can replace the root, and with it this screen, and
    // still go on to the toast. The toast has to come second, when the new root is in place.
    Common::desctruction([] {
        signOutToWelcomePage();
        Common::showToast(RS::account_Deleted()); // on the window, over the welcome page
    });
}

void SettingViewController::logoutAction()
{
    make<AlertActionPopupView>(RS::alert_Common_Title(),
                               NSAttributedString(RS::alert_Logout_Content(), AlertActionPopupView::attributes()),
                               std::vector<AlertActionModel>{
                                   {.title = RS::btn_Confirm(), .type = AlertActionType::cancel, .block = signOutToWelcomePage},
                                   {.title = RS::btn_Cancel(), .type = AlertActionType::sure},
                               })
        ->showPopup();
}
