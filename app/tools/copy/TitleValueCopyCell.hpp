#pragma once
// A table row: a title, the value and a copy button on one line (the card-data sheet). The
// title keeps its full width and a long value gives way. The button copies what the value label
// shows; an empty label copies nothing. Rows are 52 high (rowHeight<TitleValueCopyCell>()).
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/model/BaseCellModels.hpp"

#include <memory>
#include <optional>

class UIButton;
class UILabel;

class TitleValueCopyCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 52; }

    const std::optional<BaseCellModel>& model() const { return model_; }
    // Shows the model's title and content; none changes nothing.
    void setModel(const std::optional<BaseCellModel>& model);

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& valueLabel() const { return valueLabel_; }
    const std::shared_ptr<UIButton>& copyButton() const { return copyButton_; }

protected:
    void setupViews() override;

private:
    void copyAction();

    std::optional<BaseCellModel> model_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> valueLabel_;
    std::shared_ptr<UIButton> copyButton_;
};
