#include "platform/web/internal/HTMLLineBreaks.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <algorithm>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Whether the byte leads a character of U+0800 and up (three or four bytes of UTF-8).
bool leadsWide(char c)
{
    return static_cast<unsigned char>(c) >= 0xE0;
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Whether the character that ends before `at` is one of U+0800 and up.
bool wideBefore(std::string_view text, std::size_t at)
{
    std::size_t lead = at;
    while (lead > 0 && at - lead < 4) {
        --lead;
        if (!isContinuation(text[lead])) {
            return leadsWide(text[lead]);
        }
    }
    return false;
}

} // namespace

struct HTMLLineBreaks::Rules {
    std::unique_ptr<icu::BreakIterator> iterator; // nothing without ICU's data
};

HTMLLineBreaks::HTMLLineBreaks() = default;
HTMLLineBreaks::~HTMLLineBreaks() = default;

void HTMLLineBreaks::split(std::string_view text, const Piece& onWord, const Piece& onBlank)
{
    const bool wide = std::any_of(text.begin(), text.end(), leadsWide);
    const std::vector<std::size_t> none;
    const std::vector<std::size_t>& breaks = wide ? breaksIn(text) : none;
    std::size_t next = 0; // the first break not yet passed
    for (std::size_t at = 0; at < text.size();) {
        if (isBlank(text[at])) {
            const char blank[] = {text[at++], '\0'};
            onBlank(blank);
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !isBlank(text[end])) {
            ++end;
        }
        // The word from `at` to `end`, cut where a break stands beside a wide character.
        std::size_t from = at;
        for (; next < breaks.size() && breaks[next] < end; ++next) {
            const std::size_t cut = breaks[next];
            if (cut > from && !isContinuation(text[cut]) && (leadsWide(text[cut]) || wideBefore(text, cut))) {
                onWord(word_.assign(text.substr(from, cut - from)).c_str());
                from = cut;
            }
        }
        onWord(word_.assign(text.substr(from, end - from)).c_str());
        at = end;
    }
}

const std::vector<std::size_t>& HTMLLineBreaks::breaksIn(std::string_view text)
{
    breaks_.clear();
    if (!rules_) {
        rules_ = std::make_unique<Rules>();
        UErrorCode status = U_ZERO_ERROR;
        rules_->iterator.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            rules_->iterator.reset();
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* read = rules_->iterator ? utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status)
                                   : nullptr;
    if (read && U_SUCCESS(status)) {
        auto& iterator = *rules_->iterator;
        iterator.setText(read, status);
        for (int32_t at = iterator.first(); U_SUCCESS(status) && at != icu::BreakIterator::DONE; at = iterator.next()) {
            breaks_.push_back(static_cast<std::size_t>(at));
        }
    }
    if (read) {
        utext_close(read);
    }
    if (!read || U_FAILURE(status)) {
        // Without the rules: a break before every character, as litehtml breaks Chinese.
        breaks_.clear();
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (!isContinuation(text[at])) {
                breaks_.push_back(at);
            }
        }
    }
    return breaks_;
}
