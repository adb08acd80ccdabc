#pragma once
// A 78-point form row: one form field (Common::textField()) 56 high, 15 in from both sides,
// with its hint on the top border and a 1-point frame of Color::border1 just outside it. The
// model fills it at every assignment (none: nothing changes): text, hint, and a right text 15
// before the field's end when it has one. Every edit by the user reaches the block of the model
// assigned last; a text written by code (the model's title) reaches nobody. Touching outside
// the field ends its editing.
//
// showErrorAndShake(error) frames the field in Color::systemRed, shows the error line and
// shakes the field; the frame goes back to Color::border1 at the user's next edit (when the
// error line fades) and whenever a model is assigned.
//
//     cell->setModel(BaseFieldCellModel{.title = name, .placeholder = RS::profile_Name(),
//                                       .textChangedBlock = [weak = weakOf(this)](const std::string& text) { ... }});
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/model/BaseFieldCellModel.hpp"

#include <memory>
#include <optional>
#include <string>

class CocoaTextField;

class BaseHintOnBorderFieldCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 78; }

    const std::optional<BaseFieldCellModel>& model() const { return model_; }
    void setModel(const std::optional<BaseFieldCellModel>& model);

    const std::shared_ptr<CocoaTextField>& field() const { return field_; }

    void showErrorAndShake(const std::string& error = "");

protected:
    void setupViews() override;

private:
    void textChanged(const std::string& text);
    void restoreFrame();

    std::optional<BaseFieldCellModel> model_;
    std::shared_ptr<CocoaTextField> field_;
    std::shared_ptr<UIView> bottomView_;
};
