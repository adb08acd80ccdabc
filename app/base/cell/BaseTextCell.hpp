#pragma once
// The 38-point text rows: a grey title at the left and a bold value at the right, on one line
// each, with at least 15 points between them (when both are long, the title keeps its width and
// the value gives way). The owner writes the labels' texts; reuse clears nothing.
//
//   BaseTextCell                    title from 15, value to 15 from the right
//   BaseTextIndicatorCell           value to 10 before arrowImageView (right edge 15 in)
//   BaseTextContainerCell           on a white band 15 in from both edges over light grey;
//                                   title from 30, value to 30 from the right
//   BaseTextContainerIndicatorCell  the band, value to 10 before an image view 30 in that never
//                                   gets an image, so the value ends 40 from the right
//
//     auto cell = std::static_pointer_cast<BaseTextCell>(tableView.dequeueReusableCell(cellID<BaseTextCell>(), indexPath));
//     cell->titleLabel()->setText(RS::card_Number());
//     cell->contentLabel()->setText(number);
#include "app/base/cell/BaseTableViewCell.hpp"

#include <memory>

class ConstraintMaker;
class UIImageView;
class UILabel;

// Inside a makeConstraints block of an image view made without an image: it stays 0 x 0 until
// an image gives it its size.
void keepEmptyImageViewSmall(ConstraintMaker& make);

class BaseTextCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 38; }

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }

protected:
    void setupViews() override;

private:
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> contentLabel_;
};

class BaseTextIndicatorCell : public BaseTextCell {
public:
    using BaseTextCell::BaseTextCell;

    // Made without an image (aspect fit, zero size until it has one): the owner may give it one.
    const std::shared_ptr<UIImageView>& arrowImageView() const { return arrowImageView_; }

protected:
    void setupViews() override;

private:
    std::shared_ptr<UIImageView> arrowImageView_;
};

class BaseTextContainerCell : public BaseTextCell {
public:
    using BaseTextCell::BaseTextCell;

    // The white band behind the labels.
    const std::shared_ptr<UIView>& container() const { return container_; }

protected:
    void setupViews() override;

private:
    std::shared_ptr<UIView> container_;
};

class BaseTextContainerIndicatorCell : public BaseTextContainerCell {
public:
    using BaseTextContainerCell::BaseTextContainerCell;

protected:
    void setupViews() override;

private:
    std::shared_ptr<UIImageView> arrowImageView_;
};
