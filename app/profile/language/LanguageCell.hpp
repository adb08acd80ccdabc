#pragma once
// A row of the language screen, 70 high: a 30-point light disc (the row's image, none for the
// languages) 24 from the left, the name (Roboto 16) 16 after it, and a 24 × 24 check mark 36
// from the right, shown only on the marked row. Given a row, the cell shows it; given none, it
// keeps what it shows.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/model/BaseCellModels.hpp"

#include <memory>
#include <optional>

class UIImageView;
class UILabel;

class LanguageCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 70; }

    const std::optional<BaseCellImageSelectModel>& model() const { return model_; }
    void setModel(std::optional<BaseCellImageSelectModel> model);

protected:
    void setupViews() override;

private:
    std::optional<BaseCellImageSelectModel> model_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> selectImageView_;
};
