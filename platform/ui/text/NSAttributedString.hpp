#pragma once
// Attributed text, as NSAttributedString and NSMutableAttributedString: UTF-8 text with runs of
// attributes. Positions and lengths count UTF-16 units, as on the platform (an emoji outside
// the basic plane counts 2); text_ranges converts to bytes. Values, copied freely.
//
//     NSMutableAttributedString text("Pay 12.00 USD", {.font = UIFont::systemFont(14)});
//     text.addAttributes({.foregroundColor = UIColor::red()}, {4, 5}); // the font stays
//     text.append(NSAttributedString(NSTextAttachment{nullptr, {0, -2, 14, 14}}));
//
// A range reaching past the end is cut at the end; a range starting past it changes nothing.
#include "platform/foundation/OptionSet.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/text/TextAttributes.hpp"

#include <cstddef>
#include <string>
#include <vector>

// What boundingRect measures: with usesLineFragmentOrigin, the lines the text takes within the
// width (the platform's multi-line measure); without it, the first line, unwrapped.
enum class NSStringDrawingOptions : unsigned {
    none = 0,
    usesLineFragmentOrigin = 1,
    usesFontLeading = 2,
    truncatesLastVisibleLine = 4,
};
template <> struct EnableBitOps<NSStringDrawingOptions> : std::true_type {};

// A run of one set of attributes: its UTF-16 range and the same run in bytes of the text.
struct AttributeRun {
    NSRange range;
    std::size_t byteStart = 0;
    std::size_t byteEnd = 0;
    TextAttributes attributes;
};

class NSAttributedString {
public:
    NSAttributedString() = default;
    explicit NSAttributedString(std::string string, const TextAttributes& attributes = {});
    // One object-replacement character carrying the attachment.
    explicit NSAttributedString(const NSTextAttachment& attachment);

    const std::string& string() const { return string_; }
    std::size_t length() const { return length_; } // UTF-16 units

    // The attributes at a position (nothing set past the end); `effectiveRange` receives the
    // run's range.
    TextAttributes attributes(std::size_t location, NSRange* effectiveRange = nullptr) const;
    NSAttributedString attributedSubstring(NSRange range) const;
    // The runs in order, neighbours always different.
    std::vector<AttributeRun> runs() const;

    // Measured by the text measurer in use; unrounded. size(): every line, unwrapped.
    CGSize size() const;
    // A width or height of 0 (or infinity) is unbounded; the origin is zero.
    CGRect boundingRect(CGSize size, NSStringDrawingOptions options = NSStringDrawingOptions::usesLineFragmentOrigin) const;

    bool operator==(const NSAttributedString& other) const
    {
        return string_ == other.string_ && runs_ == other.runs_;
    }

    // The font of text without a font attribute: the 12-point system font.
    static UIFont defaultFont() { return UIFont::systemFont(12); }

protected:
    friend class NSMutableAttributedString;

    struct Run {
        std::size_t length = 0; // UTF-16 units
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    // The index of the run starting at `location`, splitting a run there if needed.
    std::size_t splitAt(std::size_t location);
    // Joins equal neighbours and drops empty runs.
    void normalise();
    NSRange clamped(NSRange range) const;

    std::string string_;
    std::size_t length_ = 0;
    std::vector<Run> runs_; // lengths add up to length_
};

class NSMutableAttributedString : public NSAttributedString {
public:
    using NSAttributedString::NSAttributedString;
    NSMutableAttributedString(const NSAttributedString& other) : NSAttributedString(other) {}

    void append(const NSAttributedString& other);
    void insert(const NSAttributedString& other, std::size_t location);
    // Sets the given kinds over the range; attributes of other kinds stay.
    void addAttributes(const TextAttributes& attributes, NSRange range);
    // Replaces every attribute over the range.
    void setAttributes(const TextAttributes& attributes, NSRange range);
    // Plain text takes the attributes of the first replaced character (or of the one before).
    void replaceCharacters(NSRange range, const std::string& string);
    void replaceCharacters(NSRange range, const NSAttributedString& other);
    void deleteCharacters(NSRange range) { replaceCharacters(range, NSAttributedString()); }
};
