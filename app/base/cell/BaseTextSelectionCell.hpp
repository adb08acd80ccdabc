#pragma once
// The text row (BaseTextCell) with a stored selection flag for its owner. The flag has no look:
// writing it changes nothing on the row, and reuse keeps it until the owner writes it again.
// The image view at the right end (15 in, on the value's right edge) is made without an image.
#include "app/base/cell/BaseTextCell.hpp"

class BaseTextSelectionCell : public BaseTextCell {
public:
    using BaseTextCell::BaseTextCell;

    bool selectFlag = false;

protected:
    void setupViews() override;

private:
    std::shared_ptr<UIImageView> selectImageView_;
};
