#pragma once
// The user's delivery addresses ("Delivery Address"), in two modes chosen by `block`:
//   - pick mode (the card application form sets `block` before the push): a tap on a row calls
//     `block` once with a copy of that row's record, then pops the list;
//   - manage mode (no `block`): a tap on a row opens the address form for it.
// In both, each row's edit icon opens the form for its address, "Add a new address" at the
// bottom opens an empty form, and the "Manage"/"Finish" bar button flips `editFlag`, which
// reloads the rows in their edit form (set-default and delete, AddressEditListCell) or back; the
// state lasts for the life of the screen. Nothing but a row tap calls `block`.
//
//     auto list = make<AddressListViewController>();
//     list->block = [weak = weakOf(this)](const AddressListModel& address) { ... };
//     Common::push(list);
//
// The list loads GET "/user/address/all/list" through its refresh header at every appearance,
// at a pull-down and after a row's set-default or delete; a load is not started again while
// the header refreshes. A successful answer replaces the rows ("There is no data" when it has
// none); a failed one keeps the rows shown before (the request layer's toasts are the only
// message). Callbacks hold the list weakly: a late answer does nothing.
#include "app/address/model/AddressListModel.hpp"
#include "app/base/table/BaseTableViewController.hpp"

#include <functional>
#include <memory>

class UIButton;

class AddressListViewController : public BaseTableViewController {
public:
    std::function<void(const AddressListModel&)> block;

    // The bar in the list's light grey.
    CommonNavigationBarStyle navigationBarStyle() const override { return CommonNavigationBarStyle::lightgray; }

    bool editFlag() const { return editFlag_; }
    // Reloads the table with the rows' other form.
    void setEditFlag(bool editFlag);

    void viewDidLoad() override;
    // Starts a load through the refresh header (not while it refreshes).
    void viewWillAppear(bool animated) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

private:
    void setupViews();
    void editTapped();
    void request();

    std::shared_ptr<UIButton> editButton_;
    bool editFlag_ = false;
};
