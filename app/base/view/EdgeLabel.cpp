/*
 * Gives a label a margin by treating measuring and drawing alike: textRect() offers the superclass
 * a smaller rectangle and grows its answer, and drawText() insets the rectangle it is given by the
 * same edge_. If the two used different insets, the text would wrap or be cut differently from how
 * it was measured. label() and change() use this for buy and sell badges.
 */
#include "app/base/view/EdgeLabel.hpp"

#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/core/CALayer.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The room left for the text along one axis: 0 and infinity (no limit) stay as they are, a
// finite room never drops below one point (0 would mean no limit).
CGFloat innerRoom(CGFloat room, CGFloat insets)
{
    if (room <= 0 || !std::isfinite(room)) {
        return room;
    }
    // With insets of 15 in total, a room of 100 becomes 85, while a room of 10 would become -5 and
    // is raised to 1.
    return std::max<CGFloat>(room - insets, 1);
}

} // namespace

std::shared_ptr<EdgeLabel> EdgeLabel::label(const CommonTranscationType& type, const std::optional<std::string>& text)
{
    auto label = make<EdgeLabel>();
    label->setText(text.value_or(type.capitalized()));
    label->setEdge({0, 7.5, 0, 7.5});
    label->setFont(UIFontExt::medium(12));
    label->setTextAlignment(NSTextAlignment::center);
    label->layer()->cornerRadius = 3;
    label->setClipsToBounds(true);
    label->sizeToFit();
    // Sets the same text again, so the size fitted above still holds; the call is there for the
    // colours.
    label->change(type, text);
    return label;
}

void EdgeLabel::setEdge(const UIEdgeInsets& edge)
{
    edge_ = edge;
    sizeToFit();
}

void EdgeLabel::change(const CommonTranscationType& type, const std::optional<std::string>& text)
{
    // Only an absent text falls back to the type's word; an empty string is shown as given.
    setText(text.value_or(type.capitalized()));
    if (type.isBuy()) {
        setTextColor(Color::buy());
        setBackgroundColor(Color::buyBackground());
    } else {
        setTextColor(Color::sell());
        setBackgroundColor(Color::sellBackground());
    }
}

CGRect EdgeLabel::textRect(const CGRect& bounds, int limitedToNumberOfLines) const
{
    const CGRect inner{bounds.minX() + edge_.left, bounds.minY() + edge_.top,
                       innerRoom(bounds.width(), edge_.left + edge_.right),
                       innerRoom(bounds.height(), edge_.top + edge_.bottom)};
    const CGRect text = UILabel::textRect(inner, limitedToNumberOfLines);
    // With 7.5 left and right, a text measured as 40 × 15 at (7.5, 0) is returned as 55 × 15 at
    // (0, 0).
    return {text.minX() - edge_.left, text.minY() - edge_.top, text.width() + edge_.left + edge_.right,
            text.height() + edge_.top + edge_.bottom};
}

void EdgeLabel::drawText(const CGRect& rect)
{
    UILabel::drawText(insetRect(rect, edge_));
}
