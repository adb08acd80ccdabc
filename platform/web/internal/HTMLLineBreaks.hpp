#pragma once
// Where a line of a page's text may break, as browsers break it: by Unicode's line breaking rules
// (UAX #14, ICU's line break iterator). litehtml lays a text out as a row of words and blanks
// and may end a line before any word; its own split makes a word of each Chinese character and
// none of the punctuation around it, so a line could begin with "，" or "。" and end with "「".
// The container hands it the words split here (HTMLContainer::split_text): each blank a word of
// its own, as litehtml's split has them, and the text between blanks cut where the rules allow a
// break beside a character of U+0800 and up (Chinese, Japanese, Korean, Thai and the other
// scripts written without blanks, and their punctuation): no line begins with closing
// punctuation or a small kana, or ends with opening punctuation.
//
// Text with no such character (a Latin page) is split at its blanks alone, as litehtml splits
// it, without asking the rules (a hyphen is no break): Latin pages cost what they did. A break
// stands only beside a character of U+0800 and up, so a word makes at most twice the nodes the
// page's bounds count for it (HTMLPageBounds.hpp: one for the word, one for each such
// character), as litehtml's own split does.
//
//     HTMLLineBreaks breaks;
//     breaks.split("中文，中文", onWord, onBlank); // "中", "文，", "中", "文"
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class HTMLLineBreaks {
public:
    using Piece = std::function<void(const char*)>; // litehtml's callbacks

    HTMLLineBreaks();
    ~HTMLLineBreaks();
    HTMLLineBreaks(const HTMLLineBreaks&) = delete;
    HTMLLineBreaks& operator=(const HTMLLineBreaks&) = delete;

    // Calls onWord with each word and onBlank with each blank character (space, tab, newline,
    // carriage return, form feed), in the text's order: together they are the text.
    void split(std::string_view text, const Piece& onWord, const Piece& onBlank);

private:
    // The places in `text` (byte offsets) where the rules allow a line to break, in order.
    const std::vector<std::size_t>& breaksIn(std::string_view text);

    struct Rules; // ICU's line break iterator, made on the first text that needs it
    std::unique_ptr<Rules> rules_;
    std::vector<std::size_t> breaks_;
    std::string word_; // the word being handed over
};
