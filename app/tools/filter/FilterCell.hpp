#pragma once
// One chip: a capsule 38 high with the text centred and 16 points on each side; theme blue with
// white text when selected, pale with the border colour otherwise.
#include "app/base/cell/BaseCollectionViewCell.hpp"
#include "app/tools/filter/FilterModel.hpp"

#include <memory>
#include <optional>
#include <string>

class UILabel;

class FilterCell : public BaseCollectionViewCell {
public:
    using BaseCollectionViewCell::BaseCollectionViewCell;

    // The measured width of the text in Roboto 14, plus 32, by 38 (not rounded).
    static CGSize itemSize(const std::string& text);

    const std::optional<FilterModel>& model() const { return model_; }
    // Shows the chip; none changes nothing.
    void setModel(const std::optional<FilterModel>& model);

    const std::shared_ptr<UILabel>& textLabel() const { return textLabel_; }

protected:
    void setupViews() override;

private:
    std::optional<FilterModel> model_;
    std::shared_ptr<UILabel> textLabel_;
};
