#pragma once
// Settings rows of a title and a switch (SwitchView.hpp), filled from a BaseCellSwitchModel:
// BaseTextSwitchCell spans the row; BaseTextSwitchContainerCell draws the same on a white band
// 15 points in from each edge over a light grey margin. Both are 44 high.
//
// Assigning a model shows its title and state (silently) and hands its changedBlock to the
// switch, so a tap reaches the screen's closure straight away with the new state; a model
// without one leaves the switch reporting nothing. The row writes nothing back into its model:
// a screen that wants the state to survive a re-fill updates its own rows in changedBlock.
// Assigning none keeps the previous title, state and callback.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/model/BaseCellModels.hpp"
#include "app/base/view/SwitchView.hpp"
#include "platform/ui/controls/UILabel.hpp"

#include <functional>
#include <memory>
#include <optional>

class BaseTextSwitchCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    std::shared_ptr<UILabel> titleLabel;
    std::shared_ptr<SwitchView> switchView;

    const std::optional<BaseCellSwitchModel>& model() const { return model_; }
    void setModel(std::optional<BaseCellSwitchModel> model);

    CGFloat rowHeight() const override { return 44; }

protected:
    void setupViews() override;

private:
    void setBlock(std::function<void(bool)> block);

    std::optional<BaseCellSwitchModel> model_;
    std::function<void(bool)> block_;
};

class BaseTextSwitchContainerCell : public BaseTextSwitchCell {
public:
    using BaseTextSwitchCell::BaseTextSwitchCell;

protected:
    void setupViews() override;

private:
    std::shared_ptr<UIView> container_;
};
