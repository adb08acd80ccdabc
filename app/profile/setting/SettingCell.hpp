#pragma once
// The settings-style row of the settings and developer screens: the title (Roboto 14) 36 from
// the left, and at the right the value text (Color::subText, Roboto 14) 8 before a 16 × 16
// arrow 36 from the right, on every row. 54 high. Given a row, the labels show its title and
// content; given none, they keep their texts.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/model/BaseCellModels.hpp"

#include <memory>
#include <optional>

class UIImageView;
class UILabel;

class SettingCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 54; }

    const std::optional<BaseCellModel>& model() const { return model_; }
    void setModel(std::optional<BaseCellModel> model);

protected:
    void setupViews() override;

private:
    std::optional<BaseCellModel> model_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> contentLabel_;
    std::shared_ptr<UIImageView> arrowImageView_;
};
