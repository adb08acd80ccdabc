/*
 * Shows the user's profile as a table of two sections, account details and service entries.
 * handleDatas turns what UserManager and AssetsManager hold at that moment into row models, and
 * the table's callbacks read only those models. reloadRows does this and redraws the table on each
 * appearance, on the user-info notification and after a new default asset is set. A refresh from
 * the server reaches the rows through that notification. A tap runs the block stored in the row's
 * model.
 */
#include "app/profile/ProfileViewController.hpp"

#include "app/account/UserManager.hpp"
#include "app/account/kyc/KycViewController.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "app/base/model/CellModelTable.hpp"
#include "app/base/table/CommonSeparatorStyle.hpp"
#include "app/card/funding/DepositAssetSheet.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/invite/CommonInviteShare.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/UIColorHex.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/network/BaseUrl.hpp"
#include "app/network/ServerReach.hpp"
#include "app/profile/ServiceViewController.hpp"
#include "app/profile/view/ProfileCell.hpp"
#include "app/profile/view/ProfileHeader.hpp"
#include "app/profile/view/ProfileSectionHeader.hpp"
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <algorithm>

namespace {

// The currency of the first default asset, "USD" when none is; nothing while no asset is known
// (not loaded yet, or the server cannot be reached).
std::string defaultCurrency(const std::vector<AssetBalanceModel>& assets)
{
    if (assets.empty()) {
        return "";
    }
    // For EUR and then GBP, with GBP marked as default, this gives GBP; with neither marked it
    // gives USD.
    const auto found = std::find_if(assets.begin(), assets.end(), [](const auto& asset) { return asset.defaultAsset; });
    return found != assets.end() ? found->currency : "USD";
}

// The invite poster, given no statistics record: it loads them first.
void openInviteShare()
{
    Common::showInviteShare(std::nullopt);
}

} // namespace

void ProfileViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
}

void ProfileViewController::setupViews()
{
    handlePrefersNavigationBarHidden(*this, true);
    view()->setBackgroundColor(UIColorFromRGB(0x061131));
    // The ids dequeued in cellForRowAt and viewForHeaderInSection come from these three classes,
    // so a new kind of cell has to be added here as well.
    registerAll(*table(), {AnyClass::of<ProfileCell>(), AnyClass::of<ProfileArrowCell>(),
                           AnyClass::of<ProfileSectionHeader>()});
    table()->setRowHeight(rowHeight<ProfileCell>());
    commonSeparatorStyle(*table());
    addObserver(NotificationKeys::userInfo, sharedOf(this), &ProfileViewController::reloadRows);
    addObserver(ServerReach::changedNotification, sharedOf(this), &ProfileViewController::serverReachChanged);
}

void ProfileViewController::serverReachChanged()
{
    // Losing the server leaves the rows as they are; only its return asks for the user's data
    // again.
    if (ServerReach::isReachable()) {
        UserManager::updateUserInfo(); // its answer ends in NotificationKeys::userInfo
    }
}

void ProfileViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    header_ = make<ProfileHeader>();
    tableHeaderView->addSubview(header_);
    // The header's size when made is the one it keeps: the constraints fix it, and tying the edges
    // makes tableHeaderView take the same size.
    const CGSize size = header_->frame().size;
    header_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().equalTo(size.width);
        make.height().equalTo(size.height);
        make.edges().equalToSuperview();
    });
}

void ProfileViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    // Runs before the request and outside the reloads_ check, so each appearance shows what the
    // managers already hold without waiting for the server.
    reloadRows();
    if (reloads_.allows()) {
        // The identity check may have been decided meanwhile; the answer ends in
        // NotificationKeys::userInfo, which rebuilds the rows.
        UserManager::updateUserInfo([](const std::optional<UserModel>&, bool loaded) {
            // Only a failure needs handling here, because a successful answer arrives through the
            // notification.
            if (!loaded) {
                ServerReach::tellIfUnreachable();
            }
        });
    }
}

void ProfileViewController::reloadRows()
{
    // Has to come before reloadData, which makes the table ask for counts and cells taken from the
    // new models.
    handleDatas();
    table()->reloadData();
}

// Builds both sections from scratch. The values are copied into the models as text, so a later
// change in a manager stays out of sight until the next reloadRows.
void ProfileViewController::handleDatas()
{
    const auto& manager = UserManager::manager();
    const auto& user = manager.user();
    const auto& kyc = manager.kyc();
    // Row settings hold strings, so the colour travels as hex text. Without a KYC record the
    // secondary text colour is used and the row's content stays empty.
    const std::string kycColor = hexString(kyc ? color(kyc->kyc_status()) : Color::subText());
    const CellSettings arrow{{CellModelSettings::showArrow, "1"}};
    // Takes a function that makes the screen, not the screen itself, so the screen is created at
    // the tap and not each time the rows are rebuilt.
    const auto pushing = [](std::function<std::shared_ptr<UIViewController>()> screen) {
        return [screen] { Common::push(screen(), true); };
    };

    // The phone and email rows carry blocks that do nothing, so a tap on them has no effect.
    // Without a user the phone is blank, while the email falls back to loginEmail().
    BaseSectionModel general{
        .title = RS::general(),
        .datas = {
            BaseCellImageModel{.title = RS::phone_Number(), .content = user ? user->mobile : "",
                               .image = RI::icon_profile_phone(), .selectBlock = [] {}},
            BaseCellImageModel{.title = RS::email(), .content = user ? user->email : manager.loginEmail(),
                               .image = RI::icon_profile_email(), .selectBlock = [] {}},
            BaseCellImageModel{.title = RS::kyC(),
                               .content = kyc ? desc(kyc->kyc_status()) : "",
                               .image = RI::icon_profile_kyc(),
                               .selectBlock = bindWeak(this, &ProfileViewController::openKyc),
                               .settings = {{CellModelSettings::contentTextColor, kycColor}}},
        }};
    // The showArrow setting decides the cell class in cellForRowAt. chooseDefaultAsset is bound
    // weakly because this controller holds the models, and a strong reference in one of them would
    // keep the controller alive.
    BaseSectionModel service{
        .title = RS::service(),
        .datas = {
            BaseCellImageModel{.title = RS::receive_Code(), .image = RI::icon_profile_code(),
                               .selectBlock = [] { openEntry(walletOpeners().receiveCode); }, .settings = arrow},
            BaseCellImageModel{.title = RS::currency(), .content = defaultCurrency(AssetsManager::manager().assets),
                               .image = RI::icon_profile_currency(),
                               .selectBlock = bindWeak(this, &ProfileViewController::chooseDefaultAsset),
                               .settings = arrow},
            BaseCellImageModel{.title = RS::invite_Friends(), .content = RS::earn() + " $10",
                               .image = RI::icon_profile_invite(), .selectBlock = openInviteShare,
                               .settings = {{CellModelSettings::showArrow, "1"},
                                            {CellModelSettings::contentTextColor, "#EBAC01"}}},
            BaseCellImageModel{.title = RS::customer_Service(), .image = RI::icon_profile_customer(),
                               .selectBlock = pushing([] { return make<ServiceViewController>(); }),
                               .settings = arrow},
            BaseCellImageModel{.title = "H5 test page", .content = "mobile_web/testindex/ ",
                               .image = RI::icon_profile_help(),
                               .selectBlock = [] { Router::router(WebUrls::testIndex()); }, .settings = arrow},
        }};
    // The order given here is the order of the sections on screen, and the section numbers in the
    // table's callbacks index this list.
    setDatas({std::move(general), std::move(service)});
}

int ProfileViewController::numberOfSections(UITableView&)
{
    return static_cast<int>(datas().size());
}

int ProfileViewController::numberOfRowsInSection(UITableView&, int section)
{
    return sectionRowCount(datas()[static_cast<std::size_t>(section)]);
}

std::shared_ptr<UITableViewCell> ProfileViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    const AnyCellModel* row = sectionRow(datas(), indexPath);
    const auto* model = row ? row->as<BaseCellImageModel>() : nullptr;
    // An index without a row, or a row with another kind of model, gets an empty plain cell, so
    // the code below can rely on the model being there.
    if (!model) {
        return make<UITableViewCell>();
    }
    const std::string identifier = showsArrow(model->settings) ? cellID<ProfileArrowCell>() : cellID<ProfileCell>();
    // The cast is unchecked and serves both ids, so ProfileArrowCell has to remain a kind of
    // ProfileCell.
    auto cell = std::static_pointer_cast<ProfileCell>(tableView.dequeueReusableCell(identifier, indexPath));
    cell->setModel(*model);
    return cell;
}

std::shared_ptr<UIView> ProfileViewController::viewForHeaderInSection(UITableView& tableView, int section)
{
    auto header = std::static_pointer_cast<ProfileSectionHeader>(
        tableView.dequeueReusableHeaderFooterView(cellID<ProfileSectionHeader>()));
    if (sectionModel(datas()[static_cast<std::size_t>(section)])) {
        header->titleLabel()->setText(sectionTitle(datas()[static_cast<std::size_t>(section)]));
    }
    return header;
}

CGFloat ProfileViewController::heightForHeaderInSection(UITableView&, int)
{
    return viewHeight<ProfileSectionHeader>();
}

void ProfileViewController::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    // The row's own block does the work, so adding or moving a row in handleDatas needs no change
    // here.
    runSelectBlock(sectionRow(datas(), indexPath));
}

void ProfileViewController::openKyc()
{
    // Read again at the tap instead of being taken from the row, so the screen that opens fits the
    // current status even if the row's text is older. Without a record the tap does nothing.
    const auto& kyc = UserManager::manager().kyc();
    if (!kyc) {
        return;
    }
    // A check that was not submitted or was rejected opens the form; one under review or approved
    // opens a result page that differs only in image and texts. A status without a case here opens
    // nothing.
    switch (kyc->kyc_status()) {
    case CommonKycStatus::unsumbitted:
    case CommonKycStatus::rejected:
        push(*this, make<KycViewController>());
        break;
    case CommonKycStatus::review: {
        auto result = make<ResultViewController>();
        result->update(RI::icon_pending(), RS::kyc_Success_Title(), RS::kyc_Success_Subtitle());
        push(*this, result);
        break;
    }
    case CommonKycStatus::approved: {
        auto result = make<ResultViewController>();
        result->update(RI::icon_success(), RS::kyc_Approved_Title(), RS::kyc_Approved_Subtitle());
        push(*this, result);
        break;
    }
    }
}

// Lets the user pick the default asset from a sheet. The choice passes through two lists: the
// sheet's index gives an asset, and that asset's id gives its position in the manager's current
// list, which is what setDefaultAsset receives.
void ProfileViewController::chooseDefaultAsset()
{
    auto sheet = make<DepositAssetSheet>();
    sheet->setSelectIndex(defaultAssetIndex(AssetsManager::manager().assets));
    // The sheet stores this block, so capturing the sheet strongly would make it keep itself
    // alive. Both references are locked when the user picks, and if either object is gone nothing
    // is changed.
    sheet->selectBlock = [weak = weakOf(this), weakSheet = std::weak_ptr(sheet)](std::int64_t index) {
        auto self = weak.lock();
        auto shown = weakSheet.lock();
        const auto picked = shown ? shown->asset(index) : std::nullopt;
        if (!self || !picked) {
            return;
        }
        const auto& assets = AssetsManager::manager().assets;
        // Searched by id because the manager's list may differ from the sheet's by now: an asset
        // picked at index 1 that sits at position 3 here is passed on as 3.
        const auto current = std::find_if(assets.begin(), assets.end(),
                                          [&](const auto& asset) { return asset.assetId == picked->assetId; });
        // The picked asset is no longer in the manager's list, so the default stays as it was.
        if (current == assets.end()) {
            return;
        }
        // The distance from begin() is the asset's position in the list. The rows are rebuilt in
        // the callback, which is when the currency row takes up the new default.
        AssetsManager::setDefaultAsset(current - assets.begin(), [weak] {
            if (auto self = weak.lock()) {
                self->reloadRows();
            }
        });
    };
    // Shown only after the selected index and the block are set, so a pick cannot arrive before
    // there is a block to handle it.
    sheet->showPopup(BasePopupView::Style::actionSheet);
}
