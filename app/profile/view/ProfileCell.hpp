#pragma once
// The rows of the profile tab, 64 high: a 32 × 32 icon 30 from the left, the title 16 right of
// it (Roboto 14, Color::text) and the content at the right (Roboto 14). The content keeps its
// width and the title is shortened when both do not fit; the content stays at least 8 right of
// the title. ProfileCell ends the content 24 from the right edge; ProfileArrowCell puts a 16 × 16
// arrow 30 from the right edge and ends the content 10 left of it.
//
// setModel fills the row: the icon, the title, the content, and the content's colour from the
// row's "contentTextColor" setting (CellModelSettings), else Color::subText, at every filling, so
// a reused row never keeps an earlier row's colour. No model: the row is left as it is.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/model/BaseCellModels.hpp"

#include <memory>
#include <optional>

class UIImageView;
class UILabel;

class ProfileCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 64; }

    const std::optional<BaseCellImageModel>& model() const { return model_; }
    void setModel(std::optional<BaseCellImageModel> model);

    const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }

protected:
    void setupViews() override;
    // Places the content label; the last step of setupViews().
    virtual void layout();

    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> contentLabel_;

private:
    std::optional<BaseCellImageModel> model_;
};

class ProfileArrowCell : public ProfileCell {
public:
    using ProfileCell::ProfileCell;

protected:
    void setupViews() override;
    void layout() override;

private:
    std::shared_ptr<UIImageView> arrowImageView_;
};

// Whether the row asks for the arrow row: its "showArrow" setting is "1".
bool showsArrow(const CellSettings& settings);
