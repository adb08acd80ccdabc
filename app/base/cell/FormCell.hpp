#pragma once
// One text of a bordered text grid (FormView.hpp): centred, system font 12 in the text colour,
// inset 8/15/8/15, wrapping without a line limit, on a clear background so the grid's lines
// behind show through.
#include "app/base/cell/BaseCollectionViewCell.hpp"

#include <memory>
#include <string>

class UILabel;

class FormCell : public BaseCollectionViewCell {
public:
    using BaseCollectionViewCell::BaseCollectionViewCell;

    const std::string& text() const { return text_; }
    void setText(std::string text);

protected:
    void setupViews() override;

private:
    std::string text_;
    std::shared_ptr<UILabel> textLabel_;
};
