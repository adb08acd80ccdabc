#include "app/profile/ProfileViewController.hpp"

#include "app/account/UserManager.hpp"
#include "app/account/kyc/KycViewController.hpp"
#include "app/address/AddressListViewController.hpp"
#include "app/base/cell/BaseTextCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/tools/ResultViewController.hpp"
#include "platform/ui/controls/UILabel.hpp"

namespace {

// The rows, in their order.
enum class ProfileRow { kyc, address };

} // namespace

void ProfileViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    registerAll(*table(), {AnyClass::of<BaseTextIndicatorCell>()});
    table()->setRowHeight(56);
    addObserver(NotificationKeys::userInfo, sharedOf(this), &ProfileViewController::reload);
    setDatas({ProfileRow::kyc, ProfileRow::address});
    table()->reloadData();
}

void ProfileViewController::reload()
{
    table()->reloadData();
}

std::shared_ptr<UITableViewCell> ProfileViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<BaseTextIndicatorCell>(
        tableView.dequeueReusableCell(cellID<BaseTextIndicatorCell>(), indexPath));
    const auto* row = data<ProfileRow>(static_cast<std::size_t>(indexPath.row));
    if (row && *row == ProfileRow::address) {
        cell->titleLabel()->setText(RS::address());
        cell->contentLabel()->setText("");
        return cell;
    }
    const auto& kyc = UserManager::manager().kyc();
    cell->titleLabel()->setText(RS::kyC());
    cell->contentLabel()->setText(kyc ? desc(kyc->kyc_status()) : RS::unsubmitted());
    cell->contentLabel()->setTextColor(kyc ? color(kyc->kyc_status()) : Color::subText());
    return cell;
}

void ProfileViewController::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    const auto* row = data<ProfileRow>(static_cast<std::size_t>(indexPath.row));
    if (row && *row == ProfileRow::address) {
        push(*this, make<AddressListViewController>());
        return;
    }
    openKyc();
}

void ProfileViewController::openKyc()
{
    const auto& kyc = UserManager::manager().kyc();
    if (!kyc) {
        return;
    }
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
