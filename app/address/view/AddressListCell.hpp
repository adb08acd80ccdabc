#pragma once
// A row of the address list: a white rounded card, 24 in from each side and 16 below the row
// above, with the addressee's name (one 18-point line), the phone as the server gives it, a
// "Default" badge on the default address, the address line (as many lines as it needs: the row
// grows) and an edit icon, which opens the address form for the row's address.
//
//     auto cell = std::static_pointer_cast<AddressListCell>(tableView.dequeueReusableCell(cellID<AddressListCell>(), path));
//     cell->setModel(record);
//
// Rows size themselves: rowHeight() is UITableView::automaticDimension, the estimate 100.
// Assigning a model rewrites every text and the badge; assigning none keeps them. The edit
// icon reads the model when it is tapped and holds the cell weakly.
#include "app/address/model/AddressListModel.hpp"
#include "app/base/cell/BaseTableViewCell.hpp"

#include <memory>
#include <optional>

class EdgeLabel;
class UIButton;
class UILabel;

class AddressListCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override;
    CGFloat estimatedRowHeight() const override { return 100; }

    const std::optional<AddressListModel>& model() const { return model_; }
    void setModel(const std::optional<AddressListModel>& model);

protected:
    void setupViews() override;
    // Ties the bottom of the card's content: the address line 12 above the card's bottom. The
    // edit form puts its controls there instead.
    virtual void setupBottomViews();
    // Fills the views from the model (there is one).
    virtual void updateViews();

    UIView& container() const { return *container_; }
    UILabel& addressLabel() const { return *addressLabel_; }

private:
    void editTapped();

    std::optional<AddressListModel> model_;
    std::shared_ptr<UIView> container_;
    std::shared_ptr<UILabel> nameLabel_;
    std::shared_ptr<UILabel> addressLabel_;
    std::shared_ptr<UILabel> phoneLabel_;
    std::shared_ptr<UIButton> editButton_;
    std::shared_ptr<EdgeLabel> defaultLabel_;
};
