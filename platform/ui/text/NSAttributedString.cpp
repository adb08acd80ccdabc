/*
 * Keeps UTF-8 text beside a list of attribute runs measured in UTF-16 units, and edits the two in
 * step. Edits clamp their range, split the runs at both ends, change the runs between and
 * normalise; the text overload of replaceCharacters and append, insert and delete all end in the
 * attributed replaceCharacters. The run lengths must add up to length_, and neighbouring runs must
 * differ. Measuring is left to the current TextMeasurer.
 */
#include "platform/ui/text/NSAttributedString.hpp"

#include "platform/foundation/TextServices.hpp"
#include "platform/ui/text/TextDrawing.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "platform/ui/internal/TextRanges.hpp"

#include <algorithm>

NSAttributedString::NSAttributedString(std::string string, const TextAttributes& attributes)
    : string_(std::move(string)), length_(text_ranges::utf16Length(string_))
{
    // Empty text gets no run, so attributes given with an empty string are not kept.
    if (length_ > 0) {
        runs_.push_back({length_, attributes});
    }
}

NSAttributedString::NSAttributedString(const NSTextAttachment& attachment)
    : NSAttributedString(text_services::utf8Encoded(0xFFFC), TextAttributes{.attachment = attachment})
{
}

// The location is cut first, so the subtraction can't wrap below zero. In a text of 10, {8, 5}
// becomes {8, 2} and {12, 3} becomes {10, 0}.
NSRange NSAttributedString::clamped(NSRange range) const
{
    std::size_t location = std::min(range.location, length_);
    return {location, std::min(range.length, length_ - location)};
}

TextAttributes NSAttributedString::attributes(std::size_t location, NSRange* effectiveRange) const
{
    std::size_t start = 0;
    for (const auto& run : runs_) {
        if (location < start + run.length) {
            if (effectiveRange) {
                *effectiveRange = {start, run.length};
            }
            return run.attributes;
        }
        start += run.length;
    }
    if (effectiveRange) {
        *effectiveRange = {length_, 0};
    }
    return {};
}

// Finds the byte bounds in one pass over the text. With runs of 2 and 2 units over "aé" and an
// emoji, the first covers bytes 0 to 3 and the second 3 to 7.
std::vector<AttributeRun> NSAttributedString::runs() const
{
    std::vector<AttributeRun> result;
    result.reserve(runs_.size());
    std::size_t byte = 0;
    std::size_t consumed = 0; // UTF-16 units of the bytes before `byte`
    std::size_t unit = 0;
    for (const auto& run : runs_) {
        AttributeRun out{{unit, run.length}, byte, byte, run.attributes};
        unit += run.length;
        // Whole characters only: a pair split by a run boundary goes to the later run.
        while (byte < string_.size()) {
            auto c = text_ranges::decodeAt(string_, byte);
            std::size_t units = text_ranges::utf16Units(c.codePoint);
            if (consumed + units > unit) {
                break;
            }
            consumed += units;
            byte += c.byteLength;
        }
        out.byteEnd = byte;
        result.push_back(std::move(out));
    }
    return result;
}

NSAttributedString NSAttributedString::attributedSubstring(NSRange range) const
{
    range = clamped(range);
    NSAttributedString result;
    result.string_ = text_ranges::substring(string_, range);
    result.length_ = text_ranges::utf16Length(result.string_);
    std::size_t start = 0;
    for (const auto& run : runs_) {
        // Overlap of the run with the range, in units of the whole text; runs outside it give from
        // >= to and are skipped.
        std::size_t from = std::max(start, range.location);
        std::size_t to = std::min(start + run.length, range.end());
        if (from < to) {
            result.runs_.push_back({to - from, run.attributes});
        }
        start += run.length;
    }
    // Cutting inside a surrogate pair changes the unit count: keep the runs adding up.
    std::size_t total = 0;
    for (const auto& run : result.runs_) {
        total += run.length;
    }
    if (total != result.length_ && !result.runs_.empty()) {
        auto& last = result.runs_.back();
        // Adds the difference to the last run, ordered so that unsigned values don't wrap. Runs of
        // 3 and 1 in a text of 5 end as 3 and 2; if the last run can't absorb a shortfall it
        // becomes 0 and normalise drops it.
        last.length = last.length + result.length_ > total ? last.length + result.length_ - total : 0;
    }
    result.normalise();
    return result;
}

// With runs of 5 and 5, splitting at 7 gives 5, 2 and 3 and returns 2. A location at the end
// returns the number of runs, which serves as an end index. Runs are left unmerged, so callers
// normalise afterwards.
std::size_t NSAttributedString::splitAt(std::size_t location)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (location == start) {
            return i;
        }
        if (location < start + runs_[i].length) {
            // Built before the run is shortened, as it needs the old length.
            Run tail{start + runs_[i].length - location, runs_[i].attributes};
            runs_[i].length = location - start;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return i + 1;
        }
        start += runs_[i].length;
    }
    return runs_.size();
}

// Equality compares the run lists, so texts that look the same would differ if equal neighbours
// were left apart.
void NSAttributedString::normalise()
{
    std::vector<Run> merged;
    for (auto& run : runs_) {
        if (run.length == 0) {
            continue;
        }
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().length += run.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs_ = std::move(merged);
}

CGSize NSAttributedString::size() const
{
    return TextMeasurer::current()->layout(*this, CGSize{}, TextDrawingOptions{}).size;
}

CGRect NSAttributedString::boundingRect(CGSize size, NSStringDrawingOptions options) const
{
    TextLayout layout;
    // Without this option the given size is ignored and one unbounded line is measured.
    if (contains(options, NSStringDrawingOptions::usesLineFragmentOrigin)) {
        layout = TextMeasurer::current()->layout(*this, size, TextDrawingOptions{});
    } else {
        layout = TextMeasurer::current()->layout(*this, CGSize{}, TextDrawingOptions{.numberOfLines = 1});
    }
    return {CGPoint{}, layout.size};
}

// ---- mutation ----

void NSMutableAttributedString::append(const NSAttributedString& other)
{
    replaceCharacters(NSRange{length_, 0}, other);
}

void NSMutableAttributedString::insert(const NSAttributedString& other, std::size_t location)
{
    // A location past the end is cut to it, so the insertion becomes an append.
    replaceCharacters(NSRange{std::min(location, length_), 0}, other);
}

void NSMutableAttributedString::addAttributes(const TextAttributes& attributes, NSRange range)
{
    range = clamped(range);
    if (range.length == 0) {
        return;
    }
    // The start is split before the end: the second split inserts behind `first`, which stays
    // valid, whereas the reverse order could leave `last` one short.
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i) {
        runs_[i].attributes.merge(attributes);
    }
    normalise();
}

void NSMutableAttributedString::setAttributes(const TextAttributes& attributes, NSRange range)
{
    range = clamped(range);
    if (range.length == 0) {
        return;
    }
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i) {
        // Assigned rather than merged, so kinds not set in the new attributes are cleared.
        runs_[i].attributes = attributes;
    }
    normalise();
}

void NSMutableAttributedString::replaceCharacters(NSRange range, const std::string& string)
{
    range = clamped(range);
    TextAttributes attributes;
    if (length_ > 0) {
        // Inserting at 5 takes the attributes of the unit at 4, so added text continues what
        // precedes it; at 0 it takes those of the first unit. This must be read before the
        // replacement changes the runs.
        attributes = this->attributes(range.length > 0 || range.location == 0 ? range.location : range.location - 1);
    }
    replaceCharacters(range, NSAttributedString(string, attributes));
}

void NSMutableAttributedString::replaceCharacters(NSRange range, const NSAttributedString& other)
{
    range = clamped(range);
    // Both offsets index the old string, so they are taken before it is changed.
    std::size_t byteStart = text_ranges::utf8Offset(string_, range.location);
    std::size_t byteEnd = text_ranges::utf8Offset(string_, range.end());
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.end());
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
    // After the erase, `first` is the gap left by the old runs, and the new ones go in there.
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), other.runs_.begin(), other.runs_.end());
    string_.replace(byteStart, byteEnd - byteStart, other.string_);
    length_ = text_ranges::utf16Length(string_);
    normalise();
    // A range cutting a surrogate pair replaces the whole character: keep the runs adding up.
    std::size_t total = 0;
    for (const auto& run : runs_) {
        total += run.length;
    }
    if (total != length_ && !runs_.empty()) {
        auto& lastRun = runs_.back();
        lastRun.length = lastRun.length + length_ > total ? lastRun.length + length_ - total : 0;
        // Run again because the last run may have become empty.
        normalise();
    }
}
