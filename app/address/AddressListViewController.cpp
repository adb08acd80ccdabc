/*
 * Runs the address list screen: a refresh header drives the load, the answer becomes the table's
 * rows, and a tap on a row is answered by the callback or by opening the form. viewDidLoad
 * attaches the header, which must be there before viewWillAppear starts it; the header then leads
 * to request(), whose answer goes to handle(). editFlag_ is read while cells are dequeued, so a
 * change of it needs a reload to show. Rows are reached through data(), whose null answer is
 * checked before use.
 */
#include "app/address/AddressListViewController.hpp"

#include "app/address/AddressAddViewController.hpp"
#include "app/address/view/AddressEditListCell.hpp"
#include "app/address/view/AddressListCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/network/API.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"

void AddressListViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
}

void AddressListViewController::setupViews()
{
    setTitle(RS::address_Title());
    table()->setRowHeight(rowHeight<AddressListCell>());
    table()->setEstimatedRowHeight(estimatedRowHeight<AddressListCell>());
    // Both classes are registered because cellForRowAt switches between their identifiers. The row
    // heights above are asked of the plain cell and serve both, as the edit cell inherits them.
    registerAll(*table(), {AnyClass::of<AddressListCell>(), AnyClass::of<AddressEditListCell>()});
    ::addHeader(*table(), bindWeak(this, &AddressListViewController::request));
    table()->setBackgroundColor(Color::lightBackground());
    view()->setBackgroundColor(Color::lightBackground());
    setupBottomButton(RS::address_Add_Title(), [] { Common::push(make<AddressAddViewController>()); });

    editButton_ = chain<UIButton>()
                      .normalTitle(RS::address_Manage())
                      .selectedTitle(RS::address_Finish())
                      .normalTitleColor(Color::systemBlue())
                      .selectedTitleColor(Color::systemBlue())
                      .font(UIFontExt::roboto(14))
                      .action(bindWeak(this, &AddressListViewController::editTapped));
    editButton_->sizeToFit();
    navigationItem()->setRightBarButtonItem(make<UIBarButtonItem>(editButton_));
}

void AddressListViewController::editTapped()
{
    // The button's selected state picks its title and editFlag_ picks the cell class; both start
    // out false and are flipped together here, which keeps them in step.
    editButton_->setSelected(!editButton_->isSelected());
    setEditFlag(!editFlag_);
}

void AddressListViewController::setEditFlag(bool editFlag)
{
    editFlag_ = editFlag;
    table()->reloadData();
}

void AddressListViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    // Loading at appearance rather than in viewDidLoad also refreshes the rows on the way back
    // from the address form.
    startHeader(*table());
}

void AddressListViewController::request()
{
    API::addressList().apiRequest<AddressListModel>(
        [weak = weakOf(this)](const APIModel<AddressListModel>& model, std::int64_t, const std::string&) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // A failed load keeps the rows it had: "There is no data" only for an empty book.
            const auto* addresses = model.asList();
            self->handle(addresses ? toAnys(*addresses) : self->datas());
        });
}

std::shared_ptr<UITableViewCell> AddressListViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    const std::string identifier = editFlag_ ? cellID<AddressEditListCell>() : cellID<AddressListCell>();
    // The static cast holds for both identifiers, since AddressEditListCell derives from
    // AddressListCell; setModel() then reaches the right updateViews() through the virtual call.
    auto cell = std::static_pointer_cast<AddressListCell>(tableView.dequeueReusableCell(identifier, indexPath));
    const auto* address = data<AddressListModel>(static_cast<std::size_t>(indexPath.row));
    cell->setModel(address ? std::optional(*address) : std::nullopt);
    return cell;
}

void AddressListViewController::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    const auto* found = data<AddressListModel>(static_cast<std::size_t>(indexPath.row));
    if (!found) {
        return;
    }
    // A copy, because `block` may run code that replaces the rows, which could leave `found`
    // dangling.
    const AddressListModel address = *found;
    if (block) {
        block(address);
        pop(*this);
        return;
    }
    auto form = make<AddressAddViewController>();
    // Set before the push, so the form knows its address by the time it is shown.
    form->addressId = address.addressId;
    Common::push(form);
}
