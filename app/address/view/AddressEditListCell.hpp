#pragma once
// The address row in its edit form (the list's "Manage"): the plain row (AddressListCell), then
// a separator, the set-default button and a delete icon.
//
// The button reads "Make this my default address" in blue, and on the default address, where it
// is selected, "Default address" in grey; a tap there does nothing. Otherwise the button and the
// delete icon ask in a confirmation popup (which waits in the popup queue behind any other). The
// row's addressId is taken when the button or icon is tapped, and "Confirm" sends that id,
// whatever the cell shows by then (a reload may have given it another row), with the window's
// indicator: POST "/user/address/set/default" or "/user/address/deleteAddress". A success shows
// nothing and reloads the list through its refresh header when the list is the screen on
// display (otherwise it reloads when it next comes into view); a refusal hides the indicator
// and is told once on the window (Common::refusalText). "Cancel" sends nothing. The default address can be deleted like any other.
//
// The taps hold the cell weakly; "Confirm" and the request hold nothing of it.
#include "app/address/view/AddressListCell.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UIButton;
class API;

class AddressEditListCell : public AddressListCell {
public:
    using AddressListCell::AddressListCell;

    void layoutSubviews() override;

protected:
    void setupBottomViews() override;
    void updateViews() override;

private:
    void defaultTapped();
    void deleteTapped();
    // Asks with the message; "Confirm" runs `confirmed`.
    static void confirm(const std::string& message, std::function<void()> confirmed);
    // The request for the address, under the window's indicator; a success reloads the list
    // on display.
    static void send(const API& api);
    static void default_(std::int64_t addressId);
    static void delete_(std::int64_t addressId);

    std::shared_ptr<UIView> line_;
    std::shared_ptr<UIButton> deleteButton_;
    std::shared_ptr<UIButton> defaultButton_;
};
