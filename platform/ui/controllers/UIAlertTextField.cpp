/*
 * Shows a field's text, dots in its place when secure, or the placeholder when the text is missing
 * or empty. Both setText() and type() go through refresh(), which picks what the label shows;
 * type() then runs the editing-changed actions.
 */
#include "platform/ui/controllers/UIAlertTextField.hpp"

#include "platform/ui/text/UIFont.hpp"
#include "platform/ui/controls/UILabel.hpp"

#include <algorithm>

namespace {

std::size_t characterCount(const std::string& text)
{
    std::size_t count = 0;
    for (unsigned char c : text) {
        // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts
        // once and gets one dot.
        if ((c & 0xC0) != 0x80) {
            ++count; // a UTF-8 lead byte
        }
    }
    return count;
}

} // namespace

void UIAlertTextField::initialize()
{
    UIView::initialize();
    setBackgroundColor(UIColor::white());
    layer()->borderWidth = 0.5;
    layer()->borderColor = UIColor::fromWhite(0, 0.25);
    layer()->cornerRadius = 6;
    label_ = make<UILabel>();
    label_->setFont(UIFont::systemFont(13));
    addSubview(label_);
    refresh();
}

void UIAlertTextField::setText(const std::optional<std::string>& text)
{
    text_ = text;
    refresh();
}

void UIAlertTextField::type(const std::string& text)
{
    // Keeps the field alive should an action drop its last other owner.
    auto self = sharedOf(this);
    setText(text);
    // A copy, so an action may add another during the loop; the new one first runs at the next
    // typing.
    auto actions = actions_;
    for (const auto& action : actions) {
        action(*this);
    }
}

void UIAlertTextField::refresh()
{
    bool empty = !text_ || text_->empty();
    if (empty) {
        label_->setText(placeholder);
        label_->setTextColor(UIColor::fromWhite(0, 0.3));
    } else if (isSecureTextEntry) {
        std::string dots;
        for (std::size_t i = 0; i < characterCount(*text_); ++i) {
            dots += "\u2022";
        }
        label_->setText(dots);
        label_->setTextColor(UIColor::label());
    } else {
        label_->setText(text_);
        label_->setTextColor(UIColor::label());
    }
}

void UIAlertTextField::layoutSubviews()
{
    UIView::layoutSubviews();
    refresh(); // the placeholder may have been set after the text
    CGRect b = bounds();
    label_->setFrame({6, 0, std::max<CGFloat>(b.width() - 12, 0), b.height()});
}
