#pragma once
// The form on which the user adds a delivery address (addressId absent) or edits a saved one
// (addressId set by the opener before the push): eleven rows, one per AddressCellType, over one
// AddressDetailModel that every edit writes.
//
//     auto form = make<AddressAddViewController>();
//     form->addressId = row.addressId;   // edit mode; leave it out to add
//     Common::push(form);
//
// Loading: the region list first (the view's indicator up); in add mode the country and dialling
// code then default to the signed-in user's regionCode (else the first region; nothing without a
// user record or regions) and the rows appear; in edit mode the saved address is loaded, its id
// set to addressId whatever the server sent, and only then the rows appear. A refused region
// list or address leaves the form without rows and the button disabled, and is told once on the
// view (Common::refusalText: the server's message or the network-error text, nothing where the
// request layer has spoken).
//
// Every write of the record (a keystroke in a text row, a report of the phone row, the switch,
// a country from the sheet) re-evaluates the button (enabled while canSubmit() holds) and
// rebuilds the rows without reloading the table, so the field being edited keeps its focus.
// While the button is off for a missing value, a line above it names the first one by its row's
// title ("Required: City", AddressDetailModel::firstMissing), in the rows' order. The line lies
// on a strip of the page's background from above it to the bottom (behind the button, over the
// rows scrolling under it, taking no touches); the rows' inset lets the last one rest above it. The
// phone row shows the record's code with exactly one leading "+" and has no "Get Code"; what it
// reports is stored as code "-" number, the number being what its field shows (a dialling code
// picked before the number is touched keeps the saved number). A country choice keeps the dialling code.
//
// Submit sends the record (add or update) with the indicator on the view and the button
// disabled until the answer: a refusal keeps every value, is told once on the view
// (Common::refusalText) and the button follows canSubmit() again; a success shows "This address has been added" or "... updated" on the key window and
// pops the form. Every callback holds the form weakly: a late answer does nothing.
#include "app/address/model/AddressCellModel.hpp"
#include "app/address/model/AddressDetailModel.hpp"
#include "app/base/table/BaseTableViewController.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIButton;
class UILabel;

class AddressAddViewController : public BaseTableViewController {
public:
    std::optional<std::int64_t> addressId;

    void viewDidLoad() override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

protected:
    virtual void setupViews();
    // The eleven rows from the record, into datas (no reload).
    virtual void handleDataSource();
    // The index of the row of that type in datas; -1 when there is none.
    virtual int indexFor(AddressCellType type) const;

private:
    // The record's assignment: the button re-evaluated and the rows rebuilt.
    void setModel(AddressDetailModel model);
    void changeModel(const std::function<void(AddressDetailModel&)>& change);
    std::shared_ptr<AddressCellModel> row(int index) const;
    // Writes the content of the row of that type.
    void setContent(AddressCellType type, const std::string& content);
    // A text row's block: the text into the record's field and the row's content.
    std::function<void(const std::string&)> storing(AddressCellType type, std::string AddressDetailModel::*field);
    void updateButton();
    // The line above the button naming the first missing value by its row's title; hidden while
    // nothing is missing or there are no rows.
    void updateRequiredLine();
    void requestRegionList();
    void requestAddress(std::int64_t id);
    void handleDefault();
    void submit();

    AddressDetailModel model_;
    std::vector<RegionModel> countries_;
    std::shared_ptr<UIButton> continueButton_;
    std::shared_ptr<UILabel> requiredLabel_;
    bool submitting_ = false;
};
