/*
 * Keeps a button's label and image view showing the values of its current control state, and lays
 * them out as a pair. Setters write into per-state maps; they and state changes then refresh the
 * parts, invalidate the intrinsic size and ask for layout. The layout pass refreshes the parts
 * again, insets the bounds and computes both frames from shared width helpers, so image and title
 * agree on where the pair starts. The refresh must come before measuring, because the title's size
 * is read from the label.
 */
#include "platform/ui/controls/UIButton.hpp"

#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/text/UIFont.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"

#include <algorithm>

namespace {

// The value for the state, else the normal state's, else nothing.
template <class V>
const V* lookUp(const std::map<UIControlState, V>& values, UIControlState state)
{
    // The state is matched as a whole. With values for normal and selected only, highlighted +
    // selected gets the normal value, not the selected one. The pointer returned leads into the
    // map and lasts until that entry is erased.
    auto it = values.find(state);
    if (it == values.end()) {
        it = values.find(UIControlState::normal);
    }
    return it == values.end() ? nullptr : &it->second;
}

template <class V>
void store(std::map<UIControlState, V>& values, UIControlState state, const std::optional<V>& value)
{
    // Clearing a value removes its entry, so the state falls back to the normal value again.
    if (value) {
        values[state] = *value;
    } else {
        values.erase(state);
    }
}

template <class V>
void store(std::map<UIControlState, std::shared_ptr<V>>& values, UIControlState state, std::shared_ptr<V> value)
{
    // A null pointer must erase too: a stored null would count as the state's own value and hide
    // the normal state's image.
    if (value) {
        values[state] = std::move(value);
    } else {
        values.erase(state);
    }
}

CGFloat nonNegative(CGFloat value)
{
    return std::max<CGFloat>(value, 0);
}

// Where a part of height `height` goes vertically in the content rect, inside its insets.
// Fill stretches the part to the content rect inside its insets.
CGRect placeVertically(const CGRect& content, CGFloat x, CGFloat width, CGFloat height, const UIEdgeInsets& insets,
                       UIControlContentVerticalAlignment alignment)
{
    switch (alignment) {
    case UIControlContentVerticalAlignment::top:
        return {x, content.minY() + insets.top, width, height};
    case UIControlContentVerticalAlignment::bottom:
        return {x, content.maxY() - insets.bottom - height, width, height};
    case UIControlContentVerticalAlignment::fill:
        return {x, content.minY() + insets.top, width, nonNegative(content.height() - insets.top - insets.bottom)};
    case UIControlContentVerticalAlignment::center:
        break;
    }
    // The inset difference is halved to shift the centre: a part 20 high in a content rect 44
    // high, with top 4 and bottom 0, starts at 12 + 2 = 14.
    return {x, content.minY() + (content.height() - height) / 2 + (insets.top - insets.bottom) / 2, width, height};
}

UIControlContentHorizontalAlignment leftToRight(UIControlContentHorizontalAlignment alignment)
{
    // Leading and trailing are fixed to left and right here, so the geometry code has only left,
    // right, fill and centre to handle.
    switch (alignment) {
    case UIControlContentHorizontalAlignment::leading:
        return UIControlContentHorizontalAlignment::left;
    case UIControlContentHorizontalAlignment::trailing:
        return UIControlContentHorizontalAlignment::right;
    default:
        return alignment;
    }
}

} // namespace

void UIButton::initialize()
{
    UIControl::initialize();
    // Both parts must exist before updateParts() can fill them. The image view is added first,
    // which puts the label above it.
    imageView_ = make<UIImageView>();
    imageView_->setUserInteractionEnabled(false);
    titleLabel_ = make<UILabel>();
    titleLabel_->setUserInteractionEnabled(false);
    titleLabel_->setFont(UIFont::systemFont(15));
    titleLabel_->setLineBreakMode(NSLineBreakMode::byTruncatingMiddle);
    addSubview(imageView_);
    addSubview(titleLabel_);
    updateParts();
}

// ---- per-state values ----

void UIButton::setTitle(const std::optional<std::string>& title, UIControlState state)
{
    store(titles_, state, title);
    contentChanged();
}

std::optional<std::string> UIButton::title(UIControlState state) const
{
    const auto* value = lookUp(titles_, state);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

void UIButton::setAttributedTitle(const std::optional<NSAttributedString>& title, UIControlState state)
{
    store(attributedTitles_, state, title);
    contentChanged();
}

std::optional<NSAttributedString> UIButton::attributedTitle(UIControlState state) const
{
    const auto* value = lookUp(attributedTitles_, state);
    return value ? std::optional<NSAttributedString>(*value) : std::nullopt;
}

void UIButton::setTitleColor(const std::optional<UIColor>& color, UIControlState state)
{
    store(titleColors_, state, color);
    contentChanged();
}

UIColor UIButton::titleColor(UIControlState state) const
{
    // A colour set for the normal state also covers highlighted and disabled, so a system button's
    // title then no longer fades or turns grey by itself.
    if (const auto* value = lookUp(titleColors_, state)) {
        return *value;
    }
    if (type_ == UIButtonType::custom) {
        return UIColor::white();
    }
    return systemColor(state);
}

UIColor UIButton::systemColor(UIControlState state) const
{
    // Disabled is tested first, so a state that is both disabled and highlighted shows grey.
    if (contains(state, UIControlState::disabled)) {
        return UIColor::systemGray();
    }
    if (contains(state, UIControlState::highlighted)) {
        return tintColor().withAlphaComponent(0.2);
    }
    return tintColor();
}

void UIButton::setImage(std::shared_ptr<UIImage> image, UIControlState state)
{
    store(images_, state, std::move(image));
    contentChanged();
}

std::shared_ptr<UIImage> UIButton::image(UIControlState state) const
{
    const auto* value = lookUp(images_, state);
    return value ? *value : nullptr;
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state)
{
    store(backgroundImages_, state, std::move(image));
    contentChanged();
}

std::shared_ptr<UIImage> UIButton::backgroundImage(UIControlState state) const
{
    const auto* value = lookUp(backgroundImages_, state);
    return value ? *value : nullptr;
}

// ---- keeping the parts in step ----

void UIButton::stateDidChange()
{
    UIControl::stateDidChange();
    contentChanged();
}

void UIButton::didMoveToSuperview()
{
    UIControl::didMoveToSuperview();
    updateParts(); // the tint colour may come from the new superview
}

void UIButton::contentChanged()
{
    // The parts come first: intrinsicContentSize() measures the label, which must already hold the
    // new title.
    updateParts();
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void UIButton::updateParts()
{
    if (!titleLabel_ || !imageView_) {
        return; // still being created
    }
    // Only changes are written: a label told its text again would ask for another layout pass.
    if (auto attributed = currentAttributedTitle()) {
        // An attributed title wins over a plain one, even when it comes from the fallback: with an
        // attributed title for normal and a plain one for highlighted, the attributed title stays
        // while highlighted. Its colours are its own, so the title colour is not applied in this
        // branch.
        if (titleLabel_->attributedText() != attributed) {
            titleLabel_->setAttributedText(*attributed);
        }
        titleLabel_->setHidden(attributed->length() == 0);
    } else {
        auto text = currentTitle();
        if (titleLabel_->text() != text) {
            titleLabel_->setText(text);
        }
        UIColor color = currentTitleColor();
        if (titleLabel_->textColor() != color) {
            titleLabel_->setTextColor(color);
        }
        // Hiding an empty label also makes titleSize() zero, so it takes no room beside the image.
        titleLabel_->setHidden(!text || text->empty());
    }
    auto shown = currentImage();
    if (imageView_->image() != shown) {
        imageView_->setImage(shown);
    }
    imageView_->setHidden(!shown);
    if (type_ == UIButtonType::system) {
        // A system button dims its template image with its title: grey when disabled, faint
        // while highlighted, else the inherited tint.
        UIControlState now = state();
        bool dimmed = contains(now, UIControlState::disabled) || contains(now, UIControlState::highlighted);
        // An empty optional removes the image view's own tint, letting the inherited one show
        // again.
        imageView_->setTintColor(dimmed ? std::optional<UIColor>(systemColor(now)) : std::nullopt);
    }
}

// ---- geometry ----

void UIButton::setContentEdgeInsets(const UIEdgeInsets& insets)
{
    contentEdgeInsets_ = insets;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(const UIEdgeInsets& insets)
{
    // These insets do not count in the intrinsic size, so a new layout pass is enough.
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

void UIButton::setImageEdgeInsets(const UIEdgeInsets& insets)
{
    imageEdgeInsets_ = insets;
    setNeedsLayout();
}

CGSize UIButton::imageSize() const
{
    auto shown = currentImage();
    return shown ? shown->size() : CGSize{};
}

CGSize UIButton::titleSize() const
{
    // The hidden flag stands for "no title", as updateParts() sets it from the text.
    if (!titleLabel_ || titleLabel_->isHidden()) {
        return {};
    }
    CGSize size = titleLabel_->intrinsicContentSize();
    return {nonNegative(size.width), nonNegative(size.height)};
}

CGFloat UIButton::imageWidth(const CGRect& content) const
{
    const UIEdgeInsets& insets = imageEdgeInsets_;
    // An image 30 wide in a content rect 100 wide, with a left inset of 80, is narrowed to 20.
    // Insets larger than the content give 0, not a negative width.
    return std::min(imageSize().width, nonNegative(content.width() - insets.left - insets.right));
}

CGFloat UIButton::titleWidth(const CGRect& content) const
{
    const UIEdgeInsets& insets = titleEdgeInsets_;
    // The image takes its width first and the title gets what remains, so a narrow button cuts the
    // title before the image.
    return std::min(titleSize().width, nonNegative(content.width() - imageWidth(content) - insets.left - insets.right));
}

CGFloat UIButton::pairStartX(const CGRect& content) const
{
    // With an image 20 and a title 60 wide in a content rect 200 wide starting at 0, the pair
    // starts at 0 for left, 120 for right and 60 when centred.
    CGFloat pair = imageWidth(content) + titleWidth(content);
    switch (leftToRight(contentHorizontalAlignment())) {
    case UIControlContentHorizontalAlignment::left:
    case UIControlContentHorizontalAlignment::fill:
        return content.minX();
    case UIControlContentHorizontalAlignment::right:
        return content.maxX() - pair;
    default:
        return content.minX() + (content.width() - pair) / 2;
    }
}

CGRect UIButton::contentRect(const CGRect& forBounds) const
{
    return insetRect(forBounds, contentEdgeInsets_);
}

CGRect UIButton::imageRect(const CGRect& content) const
{
    const UIEdgeInsets& insets = imageEdgeInsets_;
    CGFloat width = imageWidth(content);
    // Height and width are limited separately, so the frame need not keep the image's proportions.
    CGFloat height = std::min(imageSize().height, nonNegative(content.height() - insets.top - insets.bottom));
    CGFloat start = pairStartX(content);
    // Centred parts move by half the inset difference. To open a gap of 8, give the image a right
    // inset of 8 and the title a left inset of 8: each moves 4, in opposite directions.
    CGFloat x = start + (insets.left - insets.right) / 2;
    switch (leftToRight(contentHorizontalAlignment())) {
    case UIControlContentHorizontalAlignment::left:
    case UIControlContentHorizontalAlignment::fill:
        x = start + insets.left;
        break;
    case UIControlContentHorizontalAlignment::right:
        // For right alignment only the right inset moves the part; the left one merely limits its
        // width.
        x = start - insets.right;
        break;
    default:
        break;
    }
    return placeVertically(content, x, width, height, insets, contentVerticalAlignment());
}

CGRect UIButton::titleRect(const CGRect& content) const
{
    const UIEdgeInsets& insets = titleEdgeInsets_;
    CGFloat width = titleWidth(content);
    // Vertical insets are left out of this limit. With fill alignment placeVertically() ignores
    // this height and does subtract them.
    CGFloat height = std::min(titleSize().height, nonNegative(content.height()));
    // The title starts after the image's laid-out width. The image's insets matter here only where
    // they narrow the image, so moving it does not drag the title along.
    CGFloat start = pairStartX(content) + imageWidth(content);
    CGFloat x = start + (insets.left - insets.right) / 2;
    switch (leftToRight(contentHorizontalAlignment())) {
    case UIControlContentHorizontalAlignment::left:
        x = start + insets.left;
        break;
    case UIControlContentHorizontalAlignment::fill:
        // The title takes the rest of the width beside the image.
        x = start + insets.left;
        width = nonNegative(content.width() - imageWidth(content) - insets.left - insets.right);
        break;
    case UIControlContentHorizontalAlignment::right:
        x = start - insets.right;
        break;
    default:
        break;
    }
    return placeVertically(content, x, width, height, insets, contentVerticalAlignment());
}

CGSize UIButton::intrinsicContentSize() const
{
    CGSize image = imageSize();
    CGSize title = titleSize();
    const UIEdgeInsets& insets = contentEdgeInsets_;
    // Widths add up and the taller part sets the height: image 20 × 20, title 60 × 18 and insets
    // of 10 at the sides and 6 above and below give 100 × 32. A background of 120 × 30 raises this
    // to 120 × 32.
    CGSize size{nonNegative(image.width + title.width + insets.left + insets.right),
                nonNegative(std::max(image.height, title.height) + insets.top + insets.bottom)};
    if (auto background = currentBackgroundImage()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return size;
}

CGSize UIButton::sizeThatFits(CGSize) const
{
    return intrinsicContentSize();
}

void UIButton::layoutSubviews()
{
    UIControl::layoutSubviews();
    // Refreshing before the rects are computed picks up an inherited tint that changed without any
    // setter of this button being called.
    updateParts();
    CGRect content = contentRect(bounds());
    imageView_->setFrame(imageRect(content));
    titleLabel_->setFrame(titleRect(content));
}

void UIButton::draw(const CGRect&)
{
    CGContext* context = UIGraphicsGetCurrentContext();
    auto background = currentBackgroundImage();
    if (context && background) {
        // The background fills the whole bounds; content insets do not shrink it.
        context->drawImage(*background, bounds());
    }
}
