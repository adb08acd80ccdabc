#pragma once
// The section title of the profile tab, 28 high and without a background of its own: the title
// (Roboto Medium 14, Color::subText) 30 from the left, 18 high, 2 above the bottom.
#include "app/base/cell/BaseHeaderFooterView.hpp"

#include <memory>

class UILabel;

class ProfileSectionHeader : public BaseHeaderFooterView {
public:
    using BaseHeaderFooterView::BaseHeaderFooterView;

    CGFloat viewHeight() const override { return 28; }

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

protected:
    void setupViews() override;

private:
    std::shared_ptr<UILabel> titleLabel_;
};
