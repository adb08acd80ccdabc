#pragma once
// A label: read-only text, one line by default, truncated at the tail. Text is measured by the
// measurer in use (TextMeasurer::current()) and drawn through CGContext::drawText, centred
// vertically in the bounds.
//
//     auto title = make<UILabel>();
//     title->setFont(UIFont::systemFont(16, UIFontWeight::medium));
//     title->setNumberOfLines(0);
//     title->setText("Card limit");
//
// text and attributedText are two views of one content: setting one replaces the other. Plain
// text takes the label's font, colour, alignment and line-break mode; attributed text keeps its
// own and takes the label's only where it has none, and the label's properties then read the
// first character's. Setting font, textColor, textAlignment or lineBreakMode later applies it
// to the whole text. Sizes (intrinsicContentSize, sizeThatFits, textRect) are rounded up to the
// screen's pixels. A subclass that insets its text overrides textRect and drawText, which
// sizing and drawing go through.
#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "platform/ui/core/UIView.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class UILabel : public UIView {
public:
    using UIView::UIView;

    std::optional<std::string> text() const;
    void setText(const std::optional<std::string>& text);
    const std::optional<NSAttributedString>& attributedText() const { return content_; }
    void setAttributedText(const std::optional<NSAttributedString>& text);

    const UIFont& font() const { return font_; } // default: the 17-point system font
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return textColor_; } // default: UIColor::label()
    void setTextColor(const UIColor& color);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    int numberOfLines() const { return numberOfLines_; } // 0: as many as the text needs
    void setNumberOfLines(int lines);
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode mode);

    // Shrink-to-fit: when the text does not fit the bounds, it is drawn in smaller fonts, down
    // to minimumScaleFactor of their size (0: no shrinking). Sizing uses the full fonts.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    CGFloat minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(CGFloat factor);

    // The width a multi-line label wraps at for its intrinsic size (0: its own width, or no
    // wrapping while it has none).
    CGFloat preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(CGFloat width);

    // Empty text: 0 x 0.
    CGSize intrinsicContentSize() const override;
    // The text's size within size.width (a one-line label does not wrap); the height is free.
    CGSize sizeThatFits(CGSize size) const override;
    // The rectangle the text takes in `bounds` (lines cut at its height), at its origin.
    virtual CGRect textRect(const CGRect& bounds, int limitedToNumberOfLines) const;
    // Draws the text centred vertically in `rect`, through UIGraphicsGetCurrentContext().
    virtual void drawText(const CGRect& rect);
    // Draws drawText(bounds()).
    void draw(const CGRect& rect) override;

    // The text drawText draws in `rect`: the label's attributes filled in, and fonts shrunk to
    // fit when adjustsFontSizeToFitWidth.
    NSAttributedString textForDrawing(const CGRect& rect) const;

protected:
    void initialize() override;

private:
    NSAttributedString withLabelAttributes(const NSAttributedString& text) const;
    void changeParagraphStyles(const std::function<void(NSParagraphStyle&)>& change);
    CGFloat shrinkScale(const NSAttributedString& text, const CGRect& rect) const;
    // The text with its fonts shrunk to fit `rect`, or nothing when it fits as it is.
    std::optional<NSAttributedString> shrunkText(const CGRect& rect) const;
    void contentChanged();

    // The text's size laid out in `room`, `lines` lines at most (unrounded), as measured last.
    CGSize measuredSize(CGSize room, int lines) const;

    // The last sizes measured (for textRect and drawing), forgotten when the text or its
    // attributes change.
    struct Measured {
        std::shared_ptr<TextMeasurer> measurer;
        CGSize room;
        int lines = 0;
        CGSize size;
    };
    mutable std::vector<Measured> measured_;

    std::optional<NSAttributedString> content_;
    UIFont font_ = UIFont::systemFont(17);
    UIColor textColor_ = UIColor::label();
    NSTextAlignment alignment_ = NSTextAlignment::natural;
    int numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::byTruncatingTail;
    bool adjustsFontSizeToFitWidth_ = false;
    CGFloat minimumScaleFactor_ = 0;
    CGFloat preferredMaxLayoutWidth_ = 0;
};
