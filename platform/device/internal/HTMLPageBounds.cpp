#include "platform/device/internal/HTMLPageBounds.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <vector>

namespace html_page {
namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isVoid(std::string_view name)
{
    return isOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
                          "source", "track", "wbr", "keygen"});
}

// Elements whose text is not markup: their content runs to their own end tag.
bool isRawText(std::string_view name)
{
    return isOneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "plaintext"});
}

// Formatting elements, which a browser reopens inside later elements while they stay open.
bool isFormatting(std::string_view name)
{
    return isOneOf(name, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt",
                          "u"});
}

// Elements a later one of the same kind closes (their end tags are optional).
bool closesItsKind(std::string_view name)
{
    return isOneOf(name, {"p", "li", "dt", "dd", "tr", "td", "th", "option"});
}

// The name of the tag at `at` (just after "<" or "</"), lower case; moves past it.
std::string readName(std::string_view html, std::size_t& at)
{
    std::string name;
    while (at < html.size() && (std::isalnum(static_cast<unsigned char>(html[at])) || html[at] == '-')) {
        name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(html[at]))));
        ++at;
    }
    return name;
}

// Past the end of the tag whose attributes start at `at` (quoted values may hold ">"); whether it
// ends with "/>".
bool skipTag(std::string_view html, std::size_t& at)
{
    char quote = 0;
    bool selfClosing = false;
    for (; at < html.size(); ++at) {
        const char c = html[at];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            ++at;
            return selfClosing;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            selfClosing = c == '/';
        }
    }
    return selfClosing;
}

// Past `ending` (case-insensitive), or to the end.
void skipPast(std::string_view html, std::size_t& at, std::string_view ending)
{
    while (at < html.size()) {
        if (html.size() - at >= ending.size() &&
            std::equal(ending.begin(), ending.end(), html.begin() + static_cast<std::ptrdiff_t>(at),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
            at += ending.size();
            return;
        }
        ++at;
    }
}

// The text of the page between its tags (raw-text elements and comments left out), its blanks
// collapsed.
std::string textOf(std::string_view html)
{
    std::string text;
    std::size_t at = 0;
    bool blank = false;
    while (at < html.size()) {
        const char c = html[at];
        if (c == '<' && at + 1 < html.size() &&
            (std::isalpha(static_cast<unsigned char>(html[at + 1])) || html[at + 1] == '/' || html[at + 1] == '!' ||
             html[at + 1] == '?')) {
            ++at;
            if (html.substr(at, 3) == "!--") {
                skipPast(html, at, "-->");
                continue;
            }
            const bool end = html[at] == '/';
            at += end ? 1 : 0;
            const std::string name = readName(html, at);
            skipTag(html, at);
            if (!end && isRawText(name)) {
                skipPast(html, at, "</" + name);
                skipTag(html, at);
            }
            blank = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = true;
        } else {
            if (blank && !text.empty()) {
                text.push_back(' ');
            }
            blank = false;
            text += c == '<' ? std::string_view("&lt;") : std::string_view(&html[at], 1);
        }
        ++at;
    }
    return text;
}

// The first `limit` bytes of `text`, cut before a UTF-8 character that would not be whole.
std::string_view headOf(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit) {
        return text;
    }
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return text.substr(0, cut);
}

} // namespace

Estimate estimateTree(std::string_view html)
{
    Estimate estimate;
    std::vector<std::string> open;
    std::map<std::string, std::size_t> active; // formatting elements open, by name
    std::size_t activeCount = 0;
    bool inText = false;
    bool inWord = false;
    std::size_t at = 0;
    const auto grew = [&] { estimate.depth = std::max(estimate.depth, open.size() + activeCount); };
    while (at < html.size()) {
        if (html[at] != '<' || at + 1 >= html.size()) {
            const unsigned char c = static_cast<unsigned char>(html[at]);
            if (!inText) {
                estimate.nodes += activeCount; // the text may reopen every open formatting element
                inText = true;
            }
            // The layout makes a node of every word, and of every character of Chinese.
            const bool blank = std::isspace(c);
            if ((!blank && !inWord) || c >= 0xE0) {
                ++estimate.nodes;
            }
            inWord = !blank;
            ++at;
            continue;
        }
        inWord = false;
        const char next = html[at + 1];
        if (next == '!' || next == '?') {
            at += 2;
            if (html.substr(at, 2) == "--") {
                skipPast(html, at, "-->");
            } else {
                skipTag(html, at);
            }
            continue;
        }
        if (next != '/' && !std::isalpha(static_cast<unsigned char>(next))) {
            ++at; // a "<" in the text
            continue;
        }
        inText = false;
        at += next == '/' ? 2 : 1;
        const std::string name = readName(html, at);
        const bool selfClosing = skipTag(html, at);
        if (next == '/') {
            if (auto found = std::find(open.rbegin(), open.rend(), name); found != open.rend()) {
                open.erase(std::next(found).base(), open.end());
            }
            if (auto it = active.find(name); it != active.end() && it->second > 0) {
                --it->second;
                --activeCount;
            }
            continue;
        }
        estimate.nodes += 1 + activeCount;
        if (isVoid(name) || selfClosing) {
            grew();
            continue;
        }
        if (closesItsKind(name)) {
            if (auto found = std::find(open.rbegin(), open.rend(), name); found != open.rend()) {
                open.erase(std::next(found).base(), open.end());
            }
        }
        open.push_back(name);
        if (isFormatting(name)) {
            ++active[name];
            ++activeCount;
        }
        grew();
        if (isRawText(name)) {
            skipPast(html, at, "</" + name);
            skipTag(html, at);
            open.pop_back();
        }
    }
    return estimate;
}

std::string boundedPage(std::string_view html)
{
    const std::string_view head = headOf(html, maxBytes);
    const Estimate estimate = estimateTree(head);
    if (estimate.depth <= maxDepth && estimate.nodes <= maxNodes) {
        return std::string(head);
    }
    return "<html><body><p>" + std::string(headOf(textOf(head), maxTextBytes)) + "</p></body></html>";
}

} // namespace html_page
