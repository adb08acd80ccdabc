#pragma once
// A row of the drop-down menu, 50 high: an 18 x 18 icon 16 points in, the title 12 after it.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/tools/menu/MenuModel.hpp"

#include <memory>
#include <optional>

class UIImageView;
class UILabel;

class MenuCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 50; }

    const std::optional<MenuModel>& model() const { return model_; }
    // Shows the row; none changes nothing.
    void setModel(const std::optional<MenuModel>& model);

    const std::shared_ptr<UIImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

protected:
    void setupViews() override;

private:
    std::optional<MenuModel> model_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
};
