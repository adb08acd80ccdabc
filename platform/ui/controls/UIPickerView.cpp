/*
 * Shows columns of rows around a highlighted band, with counts, sizes and titles asked from the
 * data source and delegate when needed. The only state kept per column is its selected row;
 * layoutSubviews() rebuilds the labels from it. Selection changes, reloads and a finished pan
 * therefore all end in setNeedsLayout(). A pan moves the selection once, when it ends, and then
 * tells the delegate.
 */
#include "platform/ui/controls/UIPickerView.hpp"

#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "platform/ui/text/UIFont.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Rows drawn above and below the selected one.
constexpr int kRowsAround = 3;
// Also taken off both sides before the default column widths are shared out.
constexpr CGFloat kBandInset = 8;

} // namespace

void UIPickerView::initialize()
{
    UIView::initialize();
    setClipsToBounds(true); // the wheel's rows end at its edges
    band_ = make<UIView>();
    band_->setBackgroundColor(UIColor::fromWhite(0.46, 0.12));
    band_->layer()->cornerRadius = 8;
    band_->setUserInteractionEnabled(false);
    // Added before any label, so the row text lies over the band.
    addSubview(band_);
    // The handler holds the view weakly, so the recognizer the view owns does not keep the view
    // alive in turn.
    addGestureRecognizer(make<UIPanGestureRecognizer>([weak = weakOf(this)](UIGestureRecognizer& recognizer) {
        if (auto self = weak.lock()) {
            self->panned(recognizer);
        }
    }));
}

void UIPickerView::setDataSource(const std::shared_ptr<UIPickerViewDataSource>& dataSource)
{
    dataSource_ = dataSource;
    setNeedsLayout();
}

void UIPickerView::setDelegate(const std::shared_ptr<UIPickerViewDelegate>& delegate)
{
    delegate_ = delegate;
    setNeedsLayout();
}

int UIPickerView::numberOfComponents() const
{
    auto source = dataSource();
    return source ? std::max(source->numberOfComponents(const_cast<UIPickerView&>(*this)), 0) : 0;
}

int UIPickerView::numberOfRows(int inComponent) const
{
    auto source = dataSource();
    // The data source is not asked about a column outside its own count.
    if (!source || inComponent < 0 || inComponent >= numberOfComponents()) {
        return 0;
    }
    return std::max(source->numberOfRowsInComponent(const_cast<UIPickerView&>(*this), inComponent), 0);
}

CGSize UIPickerView::rowSize(int forComponent) const
{
    auto& self = const_cast<UIPickerView&>(*this);
    auto d = delegate();
    // At least 1, to avoid dividing by zero. Two columns in a width of 320 get (320 - 16) / 2 =
    // 152 each, unless the delegate gives a width.
    int count = std::max(numberOfComponents(), 1);
    CGFloat width = (bounds().width() - 2 * kBandInset) / count;
    CGFloat height = defaultRowHeight;
    if (d) {
        width = d->widthForComponent(self, forComponent).value_or(width);
        height = d->rowHeightForComponent(self, forComponent).value_or(height);
    }
    return {width, height};
}

void UIPickerView::reloadAllComponents()
{
    setNeedsLayout();
}

void UIPickerView::reloadComponent(int)
{
    // Layout rebuilds the labels of all columns, so reloading one costs the same as reloading the
    // lot.
    setNeedsLayout();
}

void UIPickerView::selectRow(int row, int inComponent, bool)
{
    if (inComponent < 0) {
        return;
    }
    int rows = numberOfRows(inComponent);
    // The list grows on demand; columns skipped over start at row 0.
    if (static_cast<std::size_t>(inComponent) >= selected_.size()) {
        selected_.resize(static_cast<std::size_t>(inComponent) + 1, 0);
    }
    selected_[static_cast<std::size_t>(inComponent)] = rows == 0 ? 0 : std::clamp(row, 0, rows - 1);
    setNeedsLayout();
}

// Returns -1 for a column that has no rows or does not exist. The stored row is clamped on reading
// because the row count may have dropped since it was saved.
int UIPickerView::selectedRow(int inComponent) const
{
    int rows = numberOfRows(inComponent);
    if (rows == 0) {
        return -1;
    }
    int stored = static_cast<std::size_t>(inComponent) < selected_.size() ? selected_[static_cast<std::size_t>(inComponent)] : 0;
    return std::clamp(stored, 0, rows - 1);
}

// Also the path a finished pan takes. Unlike selectRow(), it notifies the delegate, and does so
// even when the row is the same as before.
bool UIPickerView::userSettleForTesting(int component, int row)
{
    int rows = numberOfRows(component);
    if (rows == 0) {
        return false;
    }
    // Keeps the view alive through the delegate call, which might release the last other
    // reference.
    auto self = sharedOf(this);
    row = std::clamp(row, 0, rows - 1);
    selectRow(row, component, true);
    if (auto d = delegate()) {
        d->didSelectRow(*this, row, component);
    }
    return true;
}

CGFloat UIPickerView::componentX(int component) const
{
    CGFloat total = 0;
    int count = numberOfComponents();
    for (int i = 0; i < count; ++i) {
        total += rowSize(i).width;
    }
    // The columns are centred as a group: two of 152 in a width of 320 start at 8 and 160.
    CGFloat x = (bounds().width() - total) / 2;
    for (int i = 0; i < component; ++i) {
        x += rowSize(i).width;
    }
    return x;
}

int UIPickerView::componentAt(CGFloat x) const
{
    int count = numberOfComponents();
    for (int i = 0; i < count; ++i) {
        CGFloat start = componentX(i);
        // The right edge is excluded, so a point on a shared border belongs to the column on the
        // right.
        if (x >= start && x < start + rowSize(i).width) {
            return i;
        }
    }
    return -1;
}

void UIPickerView::panned(UIGestureRecognizer& recognizer)
{
    auto& pan = static_cast<UIPanGestureRecognizer&>(recognizer);
    CGPoint translation = pan.translationIn(this);
    if (pan.state() == UIGestureRecognizerState::began) {
        CGPoint now = pan.locationIn(this);
        // Takes the movement so far off the present position to get where the finger went down.
        // The column is chosen from that point, so drifting sideways does not switch columns.
        panStart_ = {now.x - translation.x, now.y - translation.y};
    } else if (pan.state() == UIGestureRecognizerState::ended) {
        int component = componentAt(panStart_.x);
        if (component < 0) {
            return;
        }
        // Dragging up gives a negative y and moves to later rows: -70 with rows 32 high rounds to
        // 2 rows on. Overshoot past either end is clamped in userSettleForTesting().
        int moved = static_cast<int>(std::lround(-translation.y / rowSize(component).height));
        userSettleForTesting(component, selectedRow(component) + moved);
    }
}

std::optional<std::string> UIPickerView::title(int row, int component) const
{
    auto d = delegate();
    return d ? d->titleForRow(const_cast<UIPickerView&>(*this), row, component) : std::nullopt;
}

std::vector<std::string> UIPickerView::visibleTitles(int component) const
{
    std::vector<std::string> titles;
    int selected = selectedRow(component);
    if (selected < 0) {
        return titles;
    }
    int rows = numberOfRows(component);
    // With row 1 of 10 selected, this covers rows 0 to 4.
    for (int row = std::max(selected - kRowsAround, 0); row <= std::min(selected + kRowsAround, rows - 1); ++row) {
        titles.push_back(title(row, component).value_or(""));
    }
    return titles;
}

void UIPickerView::layoutSubviews()
{
    UIView::layoutSubviews();
    // The old labels must leave the view before the list is cleared, or they would stay on screen
    // under the new ones.
    for (const auto& label : labels_) {
        label->removeFromSuperview();
    }
    labels_.clear();
    CGRect b = bounds();
    CGFloat middle = b.midY();
    CGFloat bandHeight = defaultRowHeight;
    int count = numberOfComponents();
    // One band crosses all columns, so it takes the tallest row height, and never less than the
    // default.
    for (int component = 0; component < count; ++component) {
        bandHeight = std::max(bandHeight, rowSize(component).height);
    }
    band_->setFrame({kBandInset, middle - bandHeight / 2, std::max<CGFloat>(b.width() - 2 * kBandInset, 0), bandHeight});
    for (int component = 0; component < count; ++component) {
        int selected = selectedRow(component);
        if (selected < 0) {
            continue;
        }
        CGSize row = rowSize(component);
        CGFloat x = componentX(component);
        int rows = numberOfRows(component);
        for (int index = std::max(selected - kRowsAround, 0); index <= std::min(selected + kRowsAround, rows - 1); ++index) {
            int distance = std::abs(index - selected);
            // The selected row is centred on the middle: with the middle at 108 and rows 32 high
            // it starts at 92, and the next one at 124.
            CGFloat y = middle + (index - selected) * row.height - row.height / 2;
            // Rows wholly above or below the bounds get no label.
            if (y + row.height <= b.minY() || y >= b.maxY()) {
                continue;
            }
            auto label = make<UILabel>(CGRect{x, y, row.width, row.height});
            label->setTextAlignment(NSTextAlignment::center);
            label->setFont(UIFont::systemFont(distance == 0 ? 21 : 19));
            label->setTextColor(UIColor::label());
            // Neighbours fade with distance: 0.6, 0.42, then 0.24 at three rows away.
            label->setAlpha(distance == 0 ? 1.0 : std::max(0.15, 0.6 - 0.18 * (distance - 1)));
            label->setText(title(index, component));
            addSubview(label);
            labels_.push_back(label);
        }
    }
}
