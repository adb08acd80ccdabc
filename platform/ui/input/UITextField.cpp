/*
 * Holds UTF-8 text with a selection counted in UTF-16 units, and shows it through a label and a
 * thin cursor view. Setters and edits change the stored state and call refresh(), which fills the
 * label and asks for layout; layoutSubviews then places the label, cursor, side views and clear
 * button. Keys go through the FromKeyboard methods to userEdit, which asks the delegate, calls
 * applyEdit and announces the change, while insertText and deleteBackward call applyEdit directly.
 * becomeFirstResponder sets editing_ and resignFirstResponder clears it; the keyboard methods
 * refuse to work without it.
 */
#include "platform/ui/input/UITextField.hpp"

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/TextServices.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/internal/TextRanges.hpp"
#include "platform/ui/text/NSStringDrawing.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr CGFloat kClearButtonSize = 19;
constexpr CGFloat kClearButtonGap = 5;
// Space kept free at each side of the text in the rounded style; intrinsicContentSize adds it
// twice to both width and height.
constexpr CGFloat kRoundedInset = 7;
constexpr CGFloat kCursorWidth = 2;

const UIColor& placeholderGrey()
{
    static const UIColor grey = UIColor::fromRGB(0x3C3C43, 0.3);
    return grey;
}

// The clear button: a grey disc with a white cross.
class ClearButton : public UIControl {
public:
    using UIControl::UIControl;

    void draw(const CGRect&) override
    {
        auto* cg = UIGraphicsGetCurrentContext();
        if (!cg) {
            return;
        }
        CGRect b = bounds();
        cg->fill(CGPath::ellipse(b), UIColor::fromRGB(0x8E8E93, isHighlighted() ? 1.0 : 0.8));
        // For a 19-point button the inset is 6.08, so the cross spans from 6.08 to 12.92 in both
        // directions.
        CGFloat inset = b.width() * 0.32;
        CGPath cross;
        cross.moveTo({b.minX() + inset, b.minY() + inset});
        cross.lineTo({b.maxX() - inset, b.maxY() - inset});
        cross.moveTo({b.maxX() - inset, b.minY() + inset});
        cross.lineTo({b.minX() + inset, b.maxY() - inset});
        CGStrokeStyle line;
        line.lineWidth = 1.6;
        line.lineCap = CGLineCap::round;
        cg->stroke(cross, UIColor::white(), line);
    }
};

// One bullet for each character as the user sees it, not for each byte or UTF-16 unit, so an emoji
// shows as a single dot. Layout measures this same string to place the cursor in a secure field.
std::string dots(std::string_view text)
{
    std::string shown;
    for (std::size_t i = 0, n = text_services::characterCount(text); i < n; ++i) {
        shown += "\u2022";
    }
    return shown;
}

} // namespace

UITextField::~UITextField() = default;

// Stacks the label at index 0 and the cursor at 1; placeSideView relies on this when it inserts at
// 2. Both ignore touches, so a tap on the text reaches the field itself. The clear button is only
// created here, and layoutSubviews adds it to the field when it should show.
void UITextField::initialize()
{
    UIControl::initialize();
    label_ = make<UILabel>();
    label_->setUserInteractionEnabled(false);
    insertSubview(label_, 0);
    cursor_ = make<UIView>();
    cursor_->setUserInteractionEnabled(false);
    cursor_->setHidden(true);
    insertSubview(cursor_, 1);
    auto clear = make<ClearButton>();
    // The field owns the button and the button owns this action, so a strong capture would keep
    // both alive for ever.
    clear->addAction(UIControlEvents::touchUpInside, [weak = weakOf(this)](UIControl&) {
        if (auto self = weak.lock()) {
            self->clearTapped();
        }
    });
    clearButton_ = clear;
    refresh();
}

void UITextField::post(const char* name)
{
    NotificationCenter::defaultCenter().post(name, std::static_pointer_cast<NSObject>(sharedOf(this)));
}

// ---- content ----

void UITextField::setText(const std::optional<std::string>& text)
{
    // A missing text is stored as an empty string, because the other methods dereference text_
    // without a check.
    text_ = text.value_or("");
    std::size_t length = text_ranges::utf16Length(*text_);
    // The cursor goes to the end; a selection from the old text might not fit the new one.
    selection_ = {length, 0};
    refresh();
}

std::optional<std::string> UITextField::placeholder() const
{
    if (!placeholder_) {
        return std::nullopt;
    }
    return placeholder_->string();
}

void UITextField::setPlaceholder(const std::optional<std::string>& placeholder)
{
    if (placeholder) {
        placeholder_ = NSAttributedString(*placeholder);
    } else {
        placeholder_.reset();
    }
    refresh();
}

void UITextField::setAttributedPlaceholder(const std::optional<NSAttributedString>& placeholder)
{
    placeholder_ = placeholder;
    refresh();
}

void UITextField::setFont(const UIFont& font)
{
    font_ = font;
    invalidateIntrinsicContentSize();
    refresh();
}

void UITextField::setTextColor(const UIColor& color)
{
    textColor_ = color;
    refresh();
}

void UITextField::setTextAlignment(NSTextAlignment alignment)
{
    alignment_ = alignment;
    refresh();
}

void UITextField::setBorderStyle(UITextBorderStyle style)
{
    borderStyle_ = style;
    switch (style) {
    case UITextBorderStyle::none:
        layer()->borderWidth = 0;
        break;
    case UITextBorderStyle::line:
    case UITextBorderStyle::bezel:
        layer()->borderWidth = 1;
        layer()->borderColor = UIColor::darkGray();
        layer()->cornerRadius = 0;
        break;
    case UITextBorderStyle::roundedRect:
        // The one style that also replaces the background colour.
        setBackgroundColor(UIColor::white());
        layer()->borderWidth = 0.5;
        layer()->borderColor = UIColor::fromWhite(0, 0.2);
        layer()->cornerRadius = 5;
        break;
    }
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void UITextField::setLeftView(const std::shared_ptr<UIView>& view)
{
    // The old view is detached only while it is still a child of this field; its owner may have
    // moved it elsewhere by now. The new one is inserted at the next layout, if its mode lets it
    // show.
    if (leftView_ && leftView_ != view && leftView_->superview().get() == this) {
        leftView_->removeFromSuperview();
    }
    leftView_ = view;
    invalidateIntrinsicContentSize();
    refresh();
}

void UITextField::setLeftViewMode(UITextFieldViewMode mode)
{
    leftViewMode_ = mode;
    refresh();
}

void UITextField::setRightView(const std::shared_ptr<UIView>& view)
{
    if (rightView_ && rightView_ != view && rightView_->superview().get() == this) {
        rightView_->removeFromSuperview();
    }
    rightView_ = view;
    invalidateIntrinsicContentSize();
    refresh();
}

void UITextField::setRightViewMode(UITextFieldViewMode mode)
{
    rightViewMode_ = mode;
    refresh();
}

void UITextField::setClearButtonMode(UITextFieldViewMode mode)
{
    clearButtonMode_ = mode;
    refresh();
}

void UITextField::setSecureTextEntry(bool secure)
{
    secure_ = secure;
    refresh();
}

std::optional<std::string> UITextField::shownText() const
{
    if (text_->empty()) {
        return placeholder();
    }
    // Only real text is masked; a placeholder stays readable in a secure field.
    return secure_ ? dots(*text_) : *text_;
}

void UITextField::setSelectedRange(NSRange range)
{
    range = clamp(range);
    // Whole characters only: both ends move back to the start of the character they fall in.
    std::size_t start = text_ranges::utf16Offset(*text_, text_ranges::utf8Offset(*text_, range.location));
    std::size_t end = text_ranges::utf16Offset(*text_, text_ranges::utf8Offset(*text_, range.end()));
    // With "a", an emoji of two units and "b", the range {2, 1} starts inside the emoji and
    // becomes {1, 2}, which covers all of it.
    selection_ = {start, end - start};
    refresh();
}

NSRange UITextField::clamp(NSRange range) const
{
    std::size_t length = text_ranges::utf16Length(*text_);
    std::size_t start = std::min(range.location, length);
    // Compares with the room left instead of adding first, so a huge length cannot overflow. In a
    // text of 5 units, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
    std::size_t end = range.length > length - start ? length : start + range.length;
    return {start, end - start};
}

// ---- focus ----

bool UITextField::canBecomeFirstResponder() const
{
    return isEnabled();
}

bool UITextField::becomeFirstResponder()
{
    // Asking again while already editing succeeds without a second round of begin events.
    if (editing_ && isFirstResponder()) {
        return true;
    }
    auto window = responderWindow();
    if (!window || !canBecomeFirstResponder()) {
        return false;
    }
    // Keeps the field alive until the end of the method, as the delegate and the handlers called
    // below may drop the last other reference to it.
    auto self = sharedOf(this);
    KeyboardHost::Batch batch(window); // the keyboard comes after the begin events
    // Only an explicit false refuses. The question comes before the focus moves, so a refusal
    // leaves the state of the field untouched.
    if (auto d = delegate(); d && d->textFieldShouldBeginEditing(*this) == false) {
        return false;
    }
    if (!UIControl::becomeFirstResponder()) {
        return false;
    }
    // Set only once the base class has taken the focus, and before refresh(), because side views
    // and cursor depend on it.
    editing_ = true;
    if (clearsOnBeginEditing) {
        text_ = "";
    }
    // Computed after the optional clearing, so the cursor lands at the end of what is left.
    selection_ = {text_ranges::utf16Length(*text_), 0};
    refresh();
    // Observers hear of it in a fixed order: delegate, control event, notification.
    // resignFirstResponder keeps the same order.
    if (auto d = delegate()) {
        d->textFieldDidBeginEditing(*this);
    }
    sendActions(UIControlEvents::editingDidBegin);
    post(UITextFieldTextDidBeginEditingNotification);
    // One of the handlers above may have given the focus away again, so the present state is
    // reported rather than plain success.
    return isFirstResponder();
}

bool UITextField::resignFirstResponder()
{
    // Without an editing session there is nobody to ask and nothing to announce, so the base class
    // handles it alone.
    if (!editing_) {
        return UIControl::resignFirstResponder();
    }
    auto self = sharedOf(this);
    KeyboardHost::Batch batch(responderWindow());
    // A forced resignation skips the delegate's veto, but the end events below are still sent.
    if (!isResignationForced()) {
        if (auto d = delegate(); d && d->textFieldShouldEndEditing(*this) == false) {
            return false;
        }
    }
    if (!UIControl::resignFirstResponder()) {
        return false;
    }
    editing_ = false;
    refresh();
    if (auto d = delegate()) {
        d->textFieldDidEndEditing(*this);
    }
    sendActions(UIControlEvents::editingDidEnd);
    post(UITextFieldTextDidEndEditingNotification);
    return true;
}

void UITextField::endTracking(CGPoint location)
{
    UIControl::endTracking(location);
    // Editing starts when the finger lifts inside the field; sliding off before lifting leaves the
    // focus where it was.
    if (isTouchInside()) {
        becomeFirstResponder();
    }
}

bool UITextField::selectAll()
{
    if (!hasText()) {
        return false;
    }
    setSelectedRange({0, text_ranges::utf16Length(*text_)});
    return true;
}

bool UITextField::canPerformAction(UIResponderStandardEditAction action) const
{
    switch (action) {
    case UIResponderStandardEditAction::paste:
        return editing_;
    case UIResponderStandardEditAction::cut:
    case UIResponderStandardEditAction::copy:
        // Cut and copy would take the hidden text out of a secure field, so they are refused
        // there. Deleting reveals nothing and stays available.
        return editing_ && selection_.length > 0 && !secure_;
    case UIResponderStandardEditAction::delete_:
        return editing_ && selection_.length > 0;
    case UIResponderStandardEditAction::select:
    case UIResponderStandardEditAction::selectAll:
        return hasText();
    }
    return false;
}

// ---- editing ----

void UITextField::applyEdit(NSRange range, const std::string& replacement)
{
    // Ranges come in UTF-16 units while text_ is UTF-8, so both ends are converted to byte offsets
    // before the string is cut. Replacing {1, 3} of "hello" with "ip" joins "h", "ip" and "o".
    range = clamp(range);
    std::size_t start = text_ranges::utf8Offset(*text_, range.location);
    std::size_t end = text_ranges::utf8Offset(*text_, range.end());
    std::string changed = text_->substr(0, start) + replacement + text_->substr(end);
    // Uses the old text, which is valid because everything before start is unchanged. In the
    // example the cursor lands at 1 + 2 = 3.
    std::size_t cursor = text_ranges::utf16Offset(*text_, start) + text_ranges::utf16Length(replacement);
    text_ = std::move(changed);
    selection_ = {cursor, 0};
    refresh();
}

bool UITextField::userEdit(NSRange range, const std::string& replacement)
{
    // Clamped first, so the delegate is asked about a range that exists in the text.
    range = clamp(range);
    auto self = sharedOf(this);
    // Returns false only for a refusal. The delegate may change the text while it answers;
    // applyEdit clamps the range again to what is there by then.
    if (auto d = delegate(); d && d->textField(*this, range, replacement) == false) {
        return false;
    }
    if (range.length == 0 && replacement.empty()) {
        return true; // nothing to change (delete on an empty field)
    }
    applyEdit(range, replacement);
    sendActions(UIControlEvents::editingChanged);
    post(UITextFieldTextDidChangeNotification);
    return true;
}

NSRange UITextField::characterBeforeCursor() const
{
    // With a selection, deleting backwards removes just that and no extra character.
    if (selection_.length > 0) {
        return selection_;
    }
    std::size_t start = text_ranges::utf8Offset(*text_, selection_.location);
    auto characters = text_services::characters(std::string_view(*text_).substr(0, start));
    if (characters.empty()) {
        // At the start of the text this is an empty range, which makes the deletion change
        // nothing.
        return {selection_.location, 0};
    }
    std::size_t units = text_ranges::utf16Length(characters.back());
    // The last character may take several units: after "a" and a two-unit emoji the cursor is at
    // 3, and the result is {1, 2}. The subtraction cannot go below zero, since that character lies
    // wholly before the cursor.
    return {selection_.location - units, units};
}

void UITextField::insertText(const std::string& text)
{
    applyEdit(selection_, text);
}

void UITextField::deleteBackward()
{
    applyEdit(characterBeforeCursor(), "");
}

void UITextField::clearTapped()
{
    auto self = sharedOf(this);
    // Clearing begins an editing session first, so a field that cannot take the focus keeps its
    // text.
    if (!ensureEditing()) {
        return;
    }
    // Clearing has its own question to the delegate; the one userEdit asks about a changed range
    // is not put here.
    if (auto d = delegate(); d && d->textFieldShouldClear(*this) == false) {
        return;
    }
    std::size_t length = text_ranges::utf16Length(*text_);
    // The text may already be gone, for instance through clearsOnBeginEditing when the tap started
    // the session. No change is announced then.
    if (length == 0) {
        return;
    }
    applyEdit({0, length}, "");
    sendActions(UIControlEvents::editingChanged);
    post(UITextFieldTextDidChangeNotification);
}

// ---- test hooks ----

bool UITextField::ensureEditing()
{
    return editing_ || becomeFirstResponder();
}

// Takes the focus if needed, then uses the keyboard's own path, so the delegate and the events
// take part as they do for real keys.
bool UITextField::typeForTesting(const std::string& text)
{
    auto self = sharedOf(this);
    return ensureEditing() && typeFromKeyboard(text);
}

bool UITextField::pasteForTesting(const std::string& text)
{
    auto self = sharedOf(this);
    return ensureEditing() && pasteFromKeyboard(text);
}

bool UITextField::deleteBackwardForTesting()
{
    auto self = sharedOf(this);
    return ensureEditing() && deleteBackwardFromKeyboard();
}

bool UITextField::selectForTesting(NSRange range)
{
    if (!ensureEditing()) {
        return false;
    }
    setSelectedRange(range);
    return true;
}

bool UITextField::pressReturnForTesting()
{
    // Unlike the hooks above, this does not start editing: without a session it returns false.
    return pressReturnFromKeyboard();
}

bool UITextField::typeFromKeyboard(const std::string& text)
{
    auto self = sharedOf(this);
    if (!editing_) {
        return false;
    }
    // Each character is an edit of its own with its own question to the delegate. A refused one is
    // skipped and the rest still go in.
    for (const auto& character : text_services::characters(text)) {
        if (!editing_) {
            return false; // a handler ended editing while typing went on
        }
        // A line break counts as the Return key and is not inserted. If Return ends editing in
        // "ab\nc", the next pass stops before "c" and the method returns false.
        if (character == "\n" || character == "\r\n") {
            pressReturnFromKeyboard();
        } else {
            // selection_ is read anew on each pass, since the previous edit has moved the cursor.
            userEdit(selection_, character);
        }
    }
    return true;
}

bool UITextField::pasteFromKeyboard(const std::string& text)
{
    auto self = sharedOf(this);
    if (!editing_ || !canPerformAction(UIResponderStandardEditAction::paste)) {
        return false;
    }
    // The pasted text is one single edit, so the delegate judges it as a whole. The result is true
    // even if it refuses, because true here means that the field took the request.
    userEdit(selection_, text);
    return true;
}

bool UITextField::deleteBackwardFromKeyboard()
{
    auto self = sharedOf(this);
    if (!editing_) {
        return false;
    }
    // Also reports true when there was nothing to delete or the delegate refused.
    userEdit(characterBeforeCursor(), "");
    return true;
}

bool UITextField::pressReturnFromKeyboard()
{
    if (!editing_) {
        return false;
    }
    auto self = sharedOf(this);
    if (auto d = delegate(); d && d->textFieldShouldReturn(*this) == false) {
        // The key counts as handled even though the delegate stopped it; the exit event is not
        // sent and the focus stays.
        return true;
    }
    // Return closes the session only if someone listens for this event. That is read before
    // sending, because a handler may add or remove actions.
    bool dismisses = contains(allControlEvents(), UIControlEvents::editingDidEndOnExit);
    sendActions(UIControlEvents::editingDidEndOnExit);
    if (dismisses) {
        resignFirstResponder();
    }
    return true;
}

std::string UITextField::copyableSelection() const
{
    const std::string& text = *text_;
    NSRange range = clamp(selection_);
    if (secure_ || range.length == 0) {
        return {};
    }
    const std::size_t total = text_services::utf16Length(text);
    // The tail is cut first, so the offsets at the front still hold for the second cut. For {1, 3}
    // in "hello" this gives "hell", then "ell".
    std::string upToEnd = text_services::replacingCharacters(text, NSRange{range.end(), total - range.end()}, "");
    return text_services::replacingCharacters(upToEnd, NSRange{0, range.location}, "");
}

// ---- geometry and display ----

bool UITextField::showsSideView(const std::shared_ptr<UIView>& view, UITextFieldViewMode mode) const
{
    if (!view) {
        return false;
    }
    switch (mode) {
    case UITextFieldViewMode::never:
        return false;
    case UITextFieldViewMode::whileEditing:
        return editing_;
    case UITextFieldViewMode::unlessEditing:
        return !editing_;
    case UITextFieldViewMode::always:
        return true;
    }
    return false;
}

bool UITextField::showsClearButton() const
{
    // An empty field has nothing to clear, so the button stays away whatever its mode says.
    return hasText() && showsSideView(clearButton_, clearButtonMode_);
}

CGRect UITextField::borderRect(const CGRect& bounds) const
{
    return bounds;
}

CGRect UITextField::leftViewRect(const CGRect& bounds) const
{
    if (!showsSideView(leftView_, leftViewMode_)) {
        // A hidden view gives an empty rectangle at the left edge, so textRect can use its maxX
        // without asking whether the view shows. rightViewRect does the same at the right edge.
        return {bounds.minX(), bounds.minY(), 0, 0};
    }
    CGSize size = leftView_->frame().size;
    // Centred vertically: a view 20 high in a field 44 high gets y = 12.
    return {bounds.minX(), bounds.minY() + (bounds.height() - size.height) / 2, size.width, size.height};
}

CGRect UITextField::rightViewRect(const CGRect& bounds) const
{
    if (!showsSideView(rightView_, rightViewMode_)) {
        return {bounds.maxX(), bounds.minY(), 0, 0};
    }
    CGSize size = rightView_->frame().size;
    return {bounds.maxX() - size.width, bounds.minY() + (bounds.height() - size.height) / 2, size.width, size.height};
}

CGRect UITextField::clearButtonRect(const CGRect& bounds) const
{
    CGRect right = rightViewRect(bounds);
    // Sits to the left of the right view, or of the field's edge without one: in a field 200 wide
    // that is x = 200 - 5 - 19 = 176.
    return {right.minX() - kClearButtonGap - kClearButtonSize, bounds.minY() + (bounds.height() - kClearButtonSize) / 2,
            kClearButtonSize, kClearButtonSize};
}

CGRect UITextField::textRect(const CGRect& bounds) const
{
    CGFloat inset = borderStyle_ == UITextBorderStyle::roundedRect ? kRoundedInset : 0;
    CGFloat left = std::max(leftViewRect(bounds).maxX(), bounds.minX() + inset);
    // The clear button's rectangle already allows for the right view, so one of the two is enough
    // as the limit.
    CGFloat right = showsClearButton() ? clearButtonRect(bounds).minX() : rightViewRect(bounds).minX();
    right = std::min(right, bounds.maxX() - inset);
    // A rounded field 200 wide with only the clear button showing gives left 7, right 176 and
    // width 169. Side views wider than the field would make the width negative, hence the floor at
    // zero.
    return {left, bounds.minY(), std::max<CGFloat>(right - left, 0), bounds.height()};
}

CGRect UITextField::editingRect(const CGRect& bounds) const
{
    return textRect(bounds);
}

CGRect UITextField::placeholderRect(const CGRect& bounds) const
{
    return textRect(bounds);
}

CGSize UITextField::intrinsicContentSize() const
{
    CGFloat width = std::ceil(sizeWithFont(shownText().value_or(""), font_).width);
    // Counts a side view for any mode but never, even if it is hidden at the moment, so the wanted
    // size does not jump when editing starts or ends.
    if (leftView_ && leftViewMode_ != UITextFieldViewMode::never) {
        width += leftView_->frame().width();
    }
    if (rightView_ && rightViewMode_ != UITextFieldViewMode::never) {
        width += rightView_->frame().width();
    }
    CGFloat height = std::ceil(font_.lineHeight());
    if (borderStyle_ == UITextBorderStyle::roundedRect) {
        width += 2 * kRoundedInset;
        height += 2 * kRoundedInset;
    }
    return {width, height};
}

// Brings the label and the cursor colour in line with the stored state. Frames are left to
// layoutSubviews, so several changes in a row need only one layout.
void UITextField::refresh()
{
    bool showingPlaceholder = text_->empty();
    if (showingPlaceholder) {
        if (placeholder_) {
            NSMutableAttributedString shown(placeholder_->string(),
                                            {.font = font_, .foregroundColor = placeholderGrey()});
            for (const auto& run : placeholder_->runs()) {
                // Laid over the default font and grey set above, so the placeholder's own
                // attributes win where it has them.
                shown.addAttributes(run.attributes, run.range);
            }
            label_->setAttributedText(shown);
        } else {
            label_->setText(std::nullopt);
        }
    } else {
        label_->setFont(font_);
        label_->setTextColor(textColor_);
        label_->setText(shownText());
    }
    label_->setTextAlignment(alignment_);
    cursor_->setBackgroundColor(tintColor());
    setNeedsLayout();
}

void UITextField::placeSideView(const std::shared_ptr<UIView>& view, bool shown, const CGRect& frame)
{
    if (!view) {
        return;
    }
    if (!shown) {
        // A view that now belongs to another parent is left alone.
        if (view->superview().get() == this) {
            view->removeFromSuperview();
        }
        return;
    }
    // Inserted only when it is not yet a child, so repeated layouts do not change the order of the
    // subviews.
    if (view->superview().get() != this) {
        insertSubview(view, 2); // above the text and the cursor, below the owner's own subviews
    }
    view->setFrame(frame);
}

void UITextField::layoutSubviews()
{
    UIControl::layoutSubviews();
    CGRect b = bounds();
    placeSideView(leftView_, showsSideView(leftView_, leftViewMode_), leftViewRect(b));
    placeSideView(rightView_, showsSideView(rightView_, rightViewMode_), rightViewRect(b));
    placeSideView(clearButton_, showsClearButton(), clearButtonRect(b));
    // An empty field uses the placeholder's area even while editing, and the cursor below is
    // placed within that same area.
    CGRect area = text_->empty() ? placeholderRect(b) : (editing_ ? editingRect(b) : textRect(b));
    label_->setFrame(area);

    // With a range selected there is no single insertion point, so the cursor is hidden.
    bool cursorShown = editing_ && selection_.length == 0;
    cursor_->setHidden(!cursorShown);
    if (cursorShown) {
        std::string before = text_->substr(0, text_ranges::utf8Offset(*text_, selection_.location));
        // Measures what is on the screen: in a secure field the bullets before the cursor, not the
        // real letters.
        std::string shownBefore = secure_ ? dots(before) : before;
        CGFloat lineHeight = std::ceil(font_.lineHeight());
        // Zero for an empty text, although shownText() would return the placeholder: the cursor
        // then stands where typed text will begin, which is the middle of a centred field.
        CGFloat textWidth = text_->empty() ? 0 : sizeWithFont(*shownText(), font_).width;
        CGFloat x = area.minX();
        if (alignment_ == NSTextAlignment::center) {
            // Finds where the label starts drawing: text 60 wide in an area of 186 starts 63
            // points in, and a cursor after 20 points of it stands at 83.
            x += (area.width() - textWidth) / 2;
        } else if (alignment_ == NSTextAlignment::right) {
            x += area.width() - textWidth;
        }
        x += shownBefore.empty() ? 0 : sizeWithFont(shownBefore, font_).width;
        // Text longer than the area would push the cursor out of it, so it stops 2 points, its own
        // width, before the right edge.
        cursor_->setFrame({std::min(x, area.maxX() - kCursorWidth), area.midY() - lineHeight / 2, kCursorWidth,
                           lineHeight});
    }
}
