#pragma once
// One row of the card detail page's operation list: the operation's icon (32 × 32), its title
// (Roboto 14, one line) and an arrow, on a white block inset 24 from each side of a grey row 64
// high. The rows of a list join into one block: the page gives each row the corners its position
// rounds (radius 6), and the row has no tap handling of its own (the page opens the route).
//
//     cell->setModel(operation);                 // the model first,
//     cell->setCorner(UIRectCorner::topLeft | UIRectCorner::topRight);   // then the corners
//
// The block's frame is set when the row is built (x 24, screenWidth() - 48 wide, 64 high), so
// that the mask can be made before the first layout: the row assumes a table as wide as the
// screen. The mask is made from the block's bounds of the moment and not rebuilt on layout.
//
// Showing an operation: nothing changes for none (the row keeps its icon and title). A `local`
// icon is the shipped image of that name, or no icon when there is none (no fallback); any load
// still pending for the icon view is cancelled first, so a late remote picture of the row's
// earlier operation never covers it. Otherwise the icon is a web address, loaded through the
// remote-image loader. A long title runs on under the arrow, cut by the block's mask.
//
// Rounding: the given corners with radius 6; none gives a square mask over the whole block, which
// takes away the rounding a reused row carried.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/card/model/CardOperation.hpp"
#include "platform/ui/core/CGPath.hpp"

#include <memory>
#include <optional>

class UIImageView;
class UILabel;

class DetailOperationCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 64; }

    const std::optional<CardOperation>& model() const { return model_; }
    void setModel(std::optional<CardOperation> model);
    const std::optional<UIRectCorner>& corner() const { return corner_; }
    void setCorner(std::optional<UIRectCorner> corner);

    // The white block that holds the row's content.
    const std::shared_ptr<UIView>& container() const { return container_; }

protected:
    void setupViews() override;

private:
    void updateViews();

    std::optional<CardOperation> model_;
    std::optional<UIRectCorner> corner_;
    std::shared_ptr<UIView> container_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> arrowImageView_;
};
