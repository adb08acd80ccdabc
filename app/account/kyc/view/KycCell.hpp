#pragma once
// The form row cell of the identity, card phone-number and address forms: a title above a
// bordered one-line field 56 high, 24 in from each side, with an error line inside the lower part
// of the field's box, where the field's text starts. Row height 108 for the whole family.
//
// A screen gives each cell the row to show, as `model` (identity and card-phone rows) or as
// `addressModel` (address rows); no screen sets both. Giving a row (none: nothing changes)
// writes the title, the placeholder (in Color::subText), the field's text (the row's `content`)
// and the keyboard type; nothing else of a reused cell is reset (the error line, the border,
// the letters-only input settings, a switch's state and the callbacks stay).
//
// What the field reports (the text at the start and end of editing and after each change the
// user makes; never a text written by code) goes to fieldTextChanged, which hands it ("" for
// none) to the block of `model`, then to the block of `addressModel`.
//
// Editing: the border is Color::text from the start of editing to its end, Color::border
// otherwise; starting to edit hides the error line (its text stays, only showError shows it
// again). A row whose `model` has settings "isLetterLimit" = "1" takes letters only
// (Common::letterInput: letters and marks of any script, upper-cased, written by the cell), so
// its text reaches the block only when editing begins and ends. Address rows never are
// letters-only. A row whose settings have "isDigitLimit" = "1" keeps only the ASCII digits of
// each edit ("138 0000-0000" pasted reads 13800000000): the cell writes the field and reports
// the digits. Other rows take every edit.
//
//     auto cell = std::static_pointer_cast<KycCell>(dequeueRowCell(tableView, row->cellId, indexPath));
//     cell->setModel(row);
//
// The phone row derives from it: it replaces createLeftView(), createRightView() (each called
// once, while the cell is built) and fieldTextChanged().
#include "app/account/kyc/model/KycCellModel.hpp"
#include "app/address/model/AddressCellModel.hpp"
#include "app/base/cell/BaseTableViewCell.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <memory>
#include <optional>
#include <string>

class UILabel;

class KycCell : public BaseTableViewCell, public UITextFieldDelegate {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 108; }

    const std::shared_ptr<KycCellModel>& model() const { return model_; }
    virtual void setModel(const std::shared_ptr<KycCellModel>& model);
    const std::shared_ptr<AddressCellModel>& addressModel() const { return addressModel_; }
    virtual void setAddressModel(const std::shared_ptr<AddressCellModel>& addressModel);

    // The field, for screens that adjust it (the address form takes the phone row's right view
    // away).
    const std::shared_ptr<UITextField>& field() const { return field_; }

    // Shows the text on the error line.
    void showError(const std::string& error);

    // Receives the field's text and passes it on (see above).
    virtual void fieldTextChanged(const std::optional<std::string>& string);

    // The field's delegate.
    std::optional<bool> textFieldShouldBeginEditing(UITextField& textField) override;
    void textFieldDidBeginEditing(UITextField& textField) override;
    std::optional<bool> textFieldShouldEndEditing(UITextField& textField) override;
    std::optional<bool> textField(UITextField& textField, NSRange range, const std::string& replacement) override;

protected:
    void setupViews() override;
    // The field's side views, shown always: a blank 16 × 56 (the text inset) and an empty view.
    virtual std::shared_ptr<UIView> createLeftView();
    virtual std::shared_ptr<UIView> createRightView();

    // The field's placeholder in that colour.
    void showPlaceholder(const std::string& placeholder, const UIColor& color);
    // The text the field reported, as the row takes it: a digits-only row keeps the digits and
    // writes them back into the field.
    std::string takenText(const std::optional<std::string>& string);

private:
    template <class Row>
    void fill(const Row& row);
    bool hasSetting(const char* key) const;

    std::shared_ptr<KycCellModel> model_;
    std::shared_ptr<AddressCellModel> addressModel_;
    std::shared_ptr<UITextField> field_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> errorLabel_;
    std::shared_ptr<UIView> leftView_;
    std::shared_ptr<UIView> rightView_;
};
