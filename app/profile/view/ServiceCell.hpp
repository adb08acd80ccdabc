#pragma once
// A customer-service row, 88 high: a grey box (Color::lightBackground1, radius 6) 24 from each
// side, from 16 below the top to the bottom, holding a 62 × 62 icon 5 from its left, the title
// (Roboto 16, Color::text, as many lines as it needs) between the icon and the arrow, and the
// arrow 16 from its right. A model sets the icon from its address and the title from
// `contactTypeDesc`; none leaves the row as it is.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/profile/model/ServiceModel.hpp"

#include <memory>
#include <optional>

class UIImageView;
class UILabel;

class ServiceCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 88; }

    const std::optional<ServiceModel>& model() const { return model_; }
    void setModel(std::optional<ServiceModel> model);

protected:
    void setupViews() override;

private:
    std::optional<ServiceModel> model_;
    std::shared_ptr<UIView> grayContainer_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> arrowImageView_;
};
