/*
 * Keeps the label's content as one attributed string with font, colour and paragraph style filled
 * in on each run, then measures and draws from it. Setters rewrite that string and, where the size
 * can change, go through contentChanged(), which drops the cached measurements. Sizing runs
 * through textRect() to measuredSize(); drawing runs through drawText(), which first asks
 * shrunkText() whether smaller fonts are needed.
 */
#include "platform/ui/controls/UILabel.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/text/TextDrawing.hpp"
#include "platform/ui/text/TextMeasurer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr CGFloat kUnboundedLabelSide = std::numeric_limits<CGFloat>::infinity();

// Up to the screen's pixel grid; a sum a hair above a pixel edge stays on it.
CGFloat ceilToPixel(CGFloat value)
{
    // At scale 2, 10.2 becomes 20.4 pixels, goes up to 21 and returns 10.5. A value of 10.5000001
    // also gives 10.5, because the small subtraction absorbs the excess.
    double scale = DeviceProfile::current().scale;
    // Avoids dividing by zero when the profile has no usable scale.
    if (scale <= 0) {
        scale = 1;
    }
    return std::ceil(value * scale - 1e-6) / scale;
}

// Each run is scaled from its own size, so mixed sizes keep their proportions: at 0.5, runs of 20
// and 12 points become 10 and 6. Runs without a font are left as they are.
NSAttributedString scaledFonts(const NSAttributedString& text, CGFloat scale)
{
    NSMutableAttributedString out(text);
    for (const auto& run : text.runs()) {
        if (run.attributes.font) {
            out.addAttributes({.font = run.attributes.font->withSize(run.attributes.font->pointSize() * scale)}, run.range);
        }
    }
    return out;
}

} // namespace

void UILabel::initialize()
{
    UIView::initialize();
    setUserInteractionEnabled(false);
}

// ---- content ----

std::optional<std::string> UILabel::text() const
{
    if (!content_) {
        return std::nullopt;
    }
    return content_->string();
}

void UILabel::setText(const std::optional<std::string>& text)
{
    if (text) {
        content_ = withLabelAttributes(NSAttributedString(*text));
    } else {
        content_.reset();
    }
    contentChanged();
}

void UILabel::setAttributedText(const std::optional<NSAttributedString>& text)
{
    if (!text) {
        content_.reset();
        contentChanged();
        return;
    }
    content_ = withLabelAttributes(*text);
    // Position 0 exists only in non-empty text; an empty string leaves the label's own properties
    // unchanged. The defaults were filled in from the old properties just before, so a missing
    // attribute reads back as the label's current value.
    if (content_->length() > 0) {
        TextAttributes first = content_->attributes(0);
        font_ = first.font.value_or(font_);
        textColor_ = first.foregroundColor.value_or(textColor_);
        if (first.paragraphStyle) {
            alignment_ = first.paragraphStyle->alignment;
            lineBreakMode_ = first.paragraphStyle->lineBreakMode;
        }
    }
    contentChanged();
}

// Only the gaps are filled: a run that has its own font keeps it and gets just the missing colour
// or paragraph style. A run with a paragraph style keeps the whole of it, its alignment and
// line-break mode included.
NSAttributedString UILabel::withLabelAttributes(const NSAttributedString& text) const
{
    NSMutableAttributedString out(text);
    for (const auto& run : text.runs()) {
        TextAttributes missing;
        if (!run.attributes.font) {
            missing.font = font_;
        }
        if (!run.attributes.foregroundColor) {
            missing.foregroundColor = textColor_;
        }
        if (!run.attributes.paragraphStyle) {
            NSParagraphStyle style;
            style.alignment = alignment_;
            style.lineBreakMode = lineBreakMode_;
            missing.paragraphStyle = style;
        }
        out.addAttributes(missing, run.range);
    }
    return out;
}

void UILabel::changeParagraphStyles(const std::function<void(NSParagraphStyle&)>& change)
{
    if (!content_) {
        return;
    }
    NSMutableAttributedString out(*content_);
    // Each run's style is edited rather than replaced, so changing the alignment keeps the run's
    // line-break mode. The edits go to a copy, so the runs being walked do not change under the
    // loop.
    for (const auto& run : content_->runs()) {
        NSParagraphStyle style = run.attributes.paragraphStyle.value_or(NSParagraphStyle{});
        change(style);
        out.addAttributes({.paragraphStyle = style}, run.range);
    }
    content_ = out;
}

void UILabel::contentChanged()
{
    // The cache entries do not record the text they were measured for, so they must go whenever
    // the text or its metrics change.
    measured_.clear();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

// ---- properties ----

void UILabel::setFont(const UIFont& font)
{
    font_ = font;
    if (content_) {
        NSMutableAttributedString out(*content_);
        // Covers the full length, so fonts set on single runs are overwritten; their colours and
        // paragraph styles stay.
        out.addAttributes({.font = font}, {0, out.length()});
        content_ = out;
    }
    contentChanged();
}

void UILabel::setTextColor(const UIColor& color)
{
    textColor_ = color;
    if (content_) {
        NSMutableAttributedString out(*content_);
        out.addAttributes({.foregroundColor = color}, {0, out.length()});
        content_ = out;
    }
    // Colour does not affect the size, so the measurements are kept and only a redraw is
    // requested.
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment)
{
    alignment_ = alignment;
    changeParagraphStyles([alignment](NSParagraphStyle& style) { style.alignment = alignment; });
    contentChanged();
}

void UILabel::setNumberOfLines(int lines)
{
    // A negative count becomes 0, meaning no limit.
    numberOfLines_ = std::max(lines, 0);
    contentChanged();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode)
{
    lineBreakMode_ = mode;
    changeParagraphStyles([mode](NSParagraphStyle& style) { style.lineBreakMode = mode; });
    contentChanged();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    adjustsFontSizeToFitWidth_ = adjusts;
    // Sizing uses the full fonts, so shrinking changes the drawing but not the layout.
    setNeedsDisplay();
}

void UILabel::setMinimumScaleFactor(CGFloat factor)
{
    minimumScaleFactor_ = std::clamp<CGFloat>(factor, 0, 1);
    setNeedsDisplay();
}

void UILabel::setPreferredMaxLayoutWidth(CGFloat width)
{
    preferredMaxLayoutWidth_ = std::max<CGFloat>(width, 0);
    contentChanged();
}

// ---- sizing ----

CGRect UILabel::textRect(const CGRect& bounds, int limitedToNumberOfLines) const
{
    // measuredSize() dereferences content_, so missing text has to be handled before calling it.
    if (!content_ || content_->length() == 0) {
        return {bounds.origin, CGSize{}};
    }
    CGSize size = measuredSize(bounds.size, limitedToNumberOfLines);
    return {bounds.origin, CGSize{ceilToPixel(size.width), ceilToPixel(size.height)}};
}

CGSize UILabel::measuredSize(CGSize room, int lines) const
{
    auto measurer = TextMeasurer::current();
    // A hit needs the same measurer, room and line limit. Each entry holds its measurer, so a
    // replaced one cannot be mistaken for a new one at the same address.
    for (const auto& m : measured_) {
        if (m.measurer == measurer && m.room == room && m.lines == lines) {
            return m.size;
        }
    }
    TextDrawingOptions options{.numberOfLines = lines};
    CGSize size = measurer->layout(*content_, room, options).size;
    // Keeps at most four sizes and drops the one measured earliest; a hit does not move an entry
    // back.
    if (measured_.size() >= 4) {
        measured_.erase(measured_.begin());
    }
    measured_.push_back({measurer, room, lines, size});
    return size;
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    // A zero or negative width counts as no limit, not as no room. The result goes through the
    // virtual textRect(), so a subclass's insets are included.
    CGFloat width = numberOfLines_ == 1 || size.width <= 0 ? kUnboundedLabelSide : size.width;
    return textRect({0, 0, width, kUnboundedLabelSide}, numberOfLines_).size;
}

CGSize UILabel::intrinsicContentSize() const
{
    CGFloat width = kUnboundedLabelSide;
    // With no preferred width, a multi-line label wraps at its present width, so the answer
    // depends on the bounds when it is asked.
    if (numberOfLines_ != 1) {
        if (preferredMaxLayoutWidth_ > 0) {
            width = preferredMaxLayoutWidth_;
        } else if (bounds().width() > 0) {
            width = bounds().width();
        }
    }
    return textRect({0, 0, width, kUnboundedLabelSide}, numberOfLines_).size;
}

// ---- drawing ----

CGFloat UILabel::shrinkScale(const NSAttributedString& text, const CGRect& rect) const
{
    // A factor of 0 turns shrinking off and 1 leaves nothing to shrink, so both return full size
    // without laying out the text.
    if (!adjustsFontSizeToFitWidth_ || minimumScaleFactor_ <= 0 || minimumScaleFactor_ >= 1 || rect.width() <= 0) {
        return 1;
    }
    auto measurer = TextMeasurer::current();
    TextDrawingOptions options{.numberOfLines = numberOfLines_};
    // A label of free lines must fit its height; the others their lines.
    CGSize room{rect.width(), numberOfLines_ == 0 ? rect.height() : 0};
    auto fits = [&](CGFloat scale) { return !measurer->layout(scaledFonts(text, scale), room, options).truncated; };
    if (fits(1)) {
        return 1;
    }
    CGFloat low = minimumScaleFactor_;
    // Even the smallest allowed size is too big: use it anyway and let the text be truncated.
    if (!fits(low)) {
        return low;
    }
    // Width grows with the font size: the share of the width that fits is the first guess.
    CGFloat natural = measurer->layout(text, CGSize{}, options).size.width;
    CGFloat guess = natural > 0 ? rect.width() / natural : low;
    // Text 200 wide in a rectangle of 150 suggests 0.75. If that fits, the search runs from 0.75
    // to 1 instead of from the minimum; if not, the minimum stays as the lower end.
    if (guess > low && guess < 1 && fits(guess)) {
        low = guess;
    }
    CGFloat high = 1;
    // Throughout, low is a scale that fits and high one that does not, so returning low gives a
    // size that was checked. Twelve halvings narrow a range of 0.5 to about 0.0001.
    for (int i = 0; i < 12; ++i) {
        CGFloat middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

NSAttributedString UILabel::textForDrawing(const CGRect& rect) const
{
    if (!content_) {
        return {};
    }
    auto shrunk = shrunkText(rect);
    return shrunk ? *shrunk : *content_;
}

// Dereferences content_: callers must check that there is text first.
std::optional<NSAttributedString> UILabel::shrunkText(const CGRect& rect) const
{
    CGFloat scale = shrinkScale(*content_, rect);
    return scale < 1 ? std::optional(scaledFonts(*content_, scale)) : std::nullopt;
}

void UILabel::drawText(const CGRect& rect)
{
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context || !content_ || content_->length() == 0) {
        return;
    }
    TextDrawingOptions options{.numberOfLines = numberOfLines_};
    // The text as it is (measured once, not at every drawing), or shrunk to fit.
    const std::optional<NSAttributedString> shrunk = shrunkText(rect);
    const NSAttributedString& text = shrunk ? *shrunk : *content_;
    // Shrunk text is measured directly, since a cached size for the same room and line count
    // belongs to the full-size text.
    CGFloat height = shrunk ? TextMeasurer::current()->layout(text, rect.size, options).size.height
                            : measuredSize(rect.size, numberOfLines_).height;
    // Text 20 high in a rectangle of 44 starts 12 down and is given the remaining 32.
    CGFloat top = rect.minY() + (rect.height() - height) / 2;
    // From the centred top to the bottom of the rectangle: the lines that fit it.
    context->drawText(text, {rect.minX(), top, rect.width(), rect.maxY() - top}, options);
}

void UILabel::draw(const CGRect&)
{
    // Draws from the whole bounds whatever part was asked for, so the vertical centring does not
    // depend on it.
    drawText(bounds());
}
