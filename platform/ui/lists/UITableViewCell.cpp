/*
 * Builds a table row's view: a content view filling the cell, up to two text labels made on first
 * request, and an optional separator line. Label getters and showSeparator only create or change
 * views and ask for layout; layoutSubviews then computes the frames from the current bounds, style
 * and stored inset. Touches that reach the cell are reduced to one flag, and a completed tap is
 * handed to the owning table, which does the selecting.
 */
#include "platform/ui/lists/UITableViewCell.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/internal/ReusableViews.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <algorithm>

namespace {

constexpr CGFloat kCellSideMargin = 16;

} // namespace

UITableViewCell::UITableViewCell() : style_(UITableViewCellStyle::default_)
{
    // This constructor has no parameters, so the reuse identifier is picked up from the pending
    // arguments instead.
    ReusableViewArguments arguments = takePendingArguments();
    reuseIdentifier_ = std::move(arguments.reuseIdentifier);
}

UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : style_(style), reuseIdentifier_(std::move(reuseIdentifier))
{
}

UITableViewCell::~UITableViewCell() = default;

void UITableViewCell::initialize()
{
    UIView::initialize();
    setBackgroundColor(UIColor::white());
    // Labels are added to this view and layoutSubviews uses it unchecked, so it must exist before
    // either runs.
    contentView_ = make<UIView>(bounds());
    contentView_->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    addSubview(contentView_);
}

std::shared_ptr<UILabel> UITableViewCell::makeLabel(bool detail)
{
    auto label = make<UILabel>();
    label->setFont(UIFont::systemFont(17));
    label->setTextColor(detail && style_ != UITableViewCellStyle::subtitle ? UIColor::systemGray() : UIColor::label());
    if (detail && style_ == UITableViewCellStyle::subtitle) {
        label->setFont(UIFont::systemFont(12));
    }
    contentView_->addSubview(label);
    setNeedsLayout();
    return label;
}

std::shared_ptr<UILabel> UITableViewCell::textLabel()
{
    if (!textLabel_) {
        textLabel_ = makeLabel(false);
    }
    return textLabel_;
}

std::shared_ptr<UILabel> UITableViewCell::detailTextLabel()
{
    // Callers must expect nullptr here: the default style has no detail label.
    if (style_ == UITableViewCellStyle::default_) {
        return nullptr;
    }
    if (!detailTextLabel_) {
        detailTextLabel_ = makeLabel(true);
    }
    return detailTextLabel_;
}

// Only records the state; the animation flag is ignored and nothing is redrawn.
void UITableViewCell::setSelected(bool selected, bool)
{
    selected_ = selected;
}

// Clears nothing, so label text set for an earlier row remains until it is overwritten.
void UITableViewCell::prepareForReuse() {}

void UITableViewCell::layoutSubviews()
{
    UIView::layoutSubviews();
    CGRect b = bounds();
    contentView_->setFrame({0, 0, b.width(), b.height()});
    if (separator_) {
        // One device pixel in points: at scale 3 the line is 1/3 point high. The lower bound of 1
        // also prevents division by zero.
        CGFloat line = 1 / std::max(1.0, DeviceProfile::current().scale);
        separator_->setFrame({separatorInset_.left, b.height() - line,
                              std::max<CGFloat>(0, b.width() - separatorInset_.left - separatorInset_.right), line});
    }
    // The system labels, by frame.
    CGFloat width = std::max<CGFloat>(0, b.width() - 2 * kCellSideMargin);
    auto fitted = [&](UILabel& label) {
        CGSize size = label.sizeThatFits({width, b.height()});
        return CGSize{std::min(size.width, width), size.height};
    };
    if (style_ == UITableViewCellStyle::subtitle && detailTextLabel_) {
        CGSize top = textLabel_ ? fitted(*textLabel_) : CGSize{};
        CGSize bottom = fitted(*detailTextLabel_);
        // Centres the two labels as one block: heights 20 and 15 in a 60-point cell give y = 12.5.
        CGFloat y = (b.height() - top.height - bottom.height) / 2;
        if (textLabel_) {
            textLabel_->setFrame({kCellSideMargin, y, width, top.height});
        }
        detailTextLabel_->setFrame({kCellSideMargin, y + top.height, width, bottom.height});
        return;
    }
    CGFloat detailWidth = 0;
    if (detailTextLabel_) {
        CGSize size = fitted(*detailTextLabel_);
        detailWidth = size.width;
        detailTextLabel_->setFrame(
            {b.width() - kCellSideMargin - size.width, (b.height() - size.height) / 2, size.width, size.height});
    }
    if (textLabel_) {
        CGSize size = fitted(*textLabel_);
        // The detail label keeps its fitted width and the title gives way: in a 320-point cell
        // width is 288, so a 60-point detail leaves 288 - 68 = 220.
        CGFloat room = std::max<CGFloat>(0, width - (detailWidth > 0 ? detailWidth + 8 : 0));
        textLabel_->setFrame({kCellSideMargin, (b.height() - size.height) / 2, std::min(size.width, room), size.height});
    }
}

void UITableViewCell::showSeparator(bool shown, const UIColor& color, const UIEdgeInsets& inset)
{
    // Avoids creating a view just to hide it; once made, the separator is kept and toggled.
    if (!shown && !separator_) {
        return;
    }
    if (!separator_) {
        separator_ = make<UIView>();
        separator_->setUserInteractionEnabled(false);
        addSubview(separator_);
    }
    separator_->setHidden(!shown);
    separator_->setBackgroundColor(color);
    separatorInset_ = inset;
    setNeedsLayout();
}

// ---- touches: a tap that no control inside took selects the row ----

void UITableViewCell::touchesBegan(const UITouches&, const UIEvent*)
{
    touchDown_ = true;
}

// Movement alone doesn't end a tap; only cancellation does.
void UITableViewCell::touchesMoved(const UITouches&, const UIEvent*) {}

void UITableViewCell::touchesEnded(const UITouches&, const UIEvent*)
{
    if (!touchDown_) {
        return;
    }
    // Reset before calling the table, so the flag is already settled while selection code runs.
    touchDown_ = false;
    if (auto table = tableView()) {
        table->cellWasTapped(*this);
    }
}

void UITableViewCell::touchesCancelled(const UITouches&, const UIEvent*)
{
    touchDown_ = false;
}
