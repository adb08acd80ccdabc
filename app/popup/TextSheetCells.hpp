#pragma once
// The two rows the action-row sheet (TextSheetPopupView) knows: a text row showing its title,
// and a switch row showing a BaseCellSwitchModel's title and switch. They stand in for the
// shared text and switch rows of app/base/cell until those exist; the sheet reaches them only
// through these two classes, so swapping them is local to the sheet.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/model/BaseCellModels.hpp"

#include <memory>
#include <optional>

class UILabel;
class UISwitch;

class TextSheetTextCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    std::shared_ptr<UILabel> titleLabel;

protected:
    void setupViews() override;
};

class TextSheetSwitchCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    std::shared_ptr<UILabel> titleLabel;
    std::shared_ptr<UISwitch> switchView;

    const std::optional<BaseCellSwitchModel>& model() const { return model_; }
    // Shows the row's title and state; nothing leaves the cell as it was.
    void setModel(const std::optional<BaseCellSwitchModel>& model);

protected:
    void setupViews() override;

private:
    std::optional<BaseCellSwitchModel> model_;
};
