#include "platform/web/internal/HTMLStyleSheet.hpp"

#include <litehtml/el_style.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace html_page {
namespace {

bool isNewline(char c)
{
    return c == '\n' || c == '\r' || c == '\f';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || isNewline(c);
}

// The at-rules whose block holds rules (the others' holds declarations), by name (after '@').
bool holdsRules(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const std::string_view rules : {"media", "supports", "document", "-moz-document", "layer", "container",
                                         "scope", "keyframes", "-webkit-keyframes", "starting-style"}) {
        if (lower == rules) {
            return true;
        }
    }
    return false;
}

// One reading of a sheet, written out as it goes; what a rule or declaration left out wrote is
// taken back.
class SheetReader {
public:
    explicit SheetReader(std::string_view sheet) : in_(sheet) { out_.reserve(sheet.size()); }

    std::string read()
    {
        rules(false);
        return std::move(out_);
    }

private:
    enum class Token { end, openBlock, closeBlock, semicolon, badString, other };

    // Rules up to the end of the sheet, or (`nested`) to the '}' of the block they are in.
    void rules(bool nested)
    {
        while (true) {
            while (at_ < in_.size() && isBlank(in_[at_])) {
                out_ += in_[at_++];
            }
            const std::size_t mark = out_.size();
            std::string_view atRule; // the at-rule's name, for one
            if (at_ < in_.size() && in_[at_] == '@') {
                std::size_t end = at_ + 1;
                while (end < in_.size() && (std::isalnum(static_cast<unsigned char>(in_[end])) || in_[end] == '-')) {
                    ++end;
                }
                atRule = in_.substr(at_, end - at_);
            }
            bool bad = false;
            while (true) {
                const Token token = next(true);
                if (token == Token::end) {
                    // A rule the sheet ends in before its block: CSS keeps an at-rule, not
                    // a qualified rule. The block the rules are in is closed.
                    if (bad || atRule.empty()) {
                        out_.resize(mark);
                    }
                    if (nested) {
                        out_ += '}';
                    }
                    return;
                }
                if (token == Token::closeBlock && nested) {
                    out_.resize(mark); // what came before it is no rule
                    out_ += '}';
                    return;
                }
                if (token == Token::semicolon && !atRule.empty()) {
                    if (bad) {
                        out_.resize(mark);
                    }
                    break;
                }
                if (token == Token::openBlock) {
                    if (!atRule.empty() && holdsRules(atRule.substr(1))) {
                        // Rules nested past maxNesting are left out: no page nests them so
                        // deep, and litehtml reads each level again (as this reading would
                        // go deeper into its own stack).
                        bad = bad || nesting_ >= maxNesting;
                        if (bad) {
                            declarations(); // read past, braces counted
                        } else {
                            ++nesting_;
                            rules(true);
                            --nesting_;
                        }
                    } else {
                        declarations();
                    }
                    if (bad) {
                        out_.resize(mark);
                    }
                    break;
                }
                // A bad string, or a '}' or ';' where a selector stands, is no rule CSS reads.
                bad = bad || token != Token::other;
            }
        }
    }

    // Declarations up to the '}' of their block (written, or added at the end of the sheet):
    // each one that holds a bad string left out.
    void declarations()
    {
        std::size_t mark = out_.size();
        bool bad = false;
        int depth = 0; // of blocks inside the declaration
        while (true) {
            switch (next(false)) {
            case Token::end:
                if (bad) {
                    out_.resize(mark);
                    depth = 0; // its blocks left out with it
                }
                out_.append(static_cast<std::size_t>(depth) + 1, '}');
                return;
            case Token::semicolon:
                if (depth == 0) {
                    if (bad) {
                        out_.resize(mark);
                    }
                    mark = out_.size();
                    bad = false;
                }
                break;
            case Token::openBlock:
                ++depth;
                break;
            case Token::closeBlock:
                if (depth-- == 0) {
                    if (bad) {
                        out_.resize(mark);
                        out_ += '}';
                    }
                    return;
                }
                break;
            case Token::badString:
                bad = true;
                break;
            case Token::other:
                break;
            }
        }
    }

    // Reads and writes the next token; comments are left out. `prelude`: whether it stands in a
    // rule's prelude.
    Token next(bool prelude)
    {
        while (at_ < in_.size()) {
            const char c = in_[at_];
            if (c == '/' && at_ + 1 < in_.size() && in_[at_ + 1] == '*') {
                const std::size_t end = in_.find("*/", at_ + 2);
                at_ = end == std::string_view::npos ? in_.size() : end + 2;
                if (!out_.empty() && out_.back() == '/' && at_ < in_.size() && in_[at_] == '*') {
                    out_ += ' '; // what stands around it makes no comment
                }
                continue;
            }
            if (c == '"' || c == '\'') {
                return string(prelude);
            }
            ++at_;
            if (c == '\\') {
                escape(prelude, false);
                return Token::other;
            }
            out_ += c;
            switch (c) {
            case '{':
                return Token::openBlock;
            case '}':
                return Token::closeBlock;
            case ';':
                return Token::semicolon;
            default:
                return Token::other;
            }
        }
        return Token::end;
    }

    // A string, from its opening quote: to its closing quote (added at the end of the sheet), or
    // a bad string at the end of its line (the newline not read).
    Token string(bool prelude)
    {
        const char quote = in_[at_++];
        out_ += quote;
        while (at_ < in_.size()) {
            const char c = in_[at_];
            if (c == quote) {
                out_ += quote;
                ++at_;
                return Token::other;
            }
            if (isNewline(c)) {
                return Token::badString;
            }
            ++at_;
            if (c == '\\') {
                escape(prelude, true);
            } else if (c == '/' && at_ < in_.size() && in_[at_] == '*') {
                out_ += '/'; // no comment in a string
                writeEscaped(in_[at_++]);
            } else if (structural(c, prelude, true)) {
                writeEscaped(c);
            } else {
                out_ += c;
            }
        }
        out_ += quote;
        return Token::other;
    }

    // What follows a backslash (read): an escaped character; in a string, an escaped newline
    // goes on to the next line.
    void escape(bool prelude, bool inString)
    {
        if (at_ >= in_.size()) {
            return; // a backslash at the end of the sheet stands for nothing
        }
        const char c = in_[at_];
        if (isNewline(c) && !inString) {
            out_ += '\\'; // no escape: a backslash on its own
            return;
        }
        ++at_;
        if (isNewline(c)) {
            out_ += '\\';
            out_ += c;
            if (c == '\r' && at_ < in_.size() && in_[at_] == '\n') {
                out_ += in_[at_++];
            }
        } else if (structural(c, prelude, inString) || c == '/') {
            writeEscaped(c); // an escaped '/' before a '*' makes no comment either
        } else {
            out_ += '\\';
            out_ += c;
        }
    }

    // Whether litehtml's reader would take the character for structure where it stands.
    static bool structural(char c, bool prelude, bool inString)
    {
        switch (c) {
        case '"':
        case '\'':
        case '{':
        case '}':
            return true;
        case ';':
        case '(':
        case ')':
        case '[':
        case ']':
            return prelude || !inString;
        default:
            return false;
        }
    }

    // The character as a CSS escape of its code ("\7b " for '{'): the same to CSS, no structure
    // to litehtml.
    void writeEscaped(char c)
    {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\%x ", static_cast<unsigned>(static_cast<unsigned char>(c)));
        out_ += escaped;
    }

    static constexpr int maxNesting = 16;

    std::string_view in_;
    std::size_t at_ = 0;
    std::string out_;
    int nesting_ = 0; // blocks of rules the reading is in
};

// litehtml's el_style, but for the sheet it hands the document: its text children are kept
// here (el_style keeps them out of reach), and the sheet they make read by readStyleSheet.
class StyleElement final : public litehtml::el_style {
public:
    explicit StyleElement(const std::shared_ptr<litehtml::document>& document) : el_style(document) {}

    bool appendChild(const ptr& element) override
    {
        children_.push_back(element);
        return true;
    }

    void parse_attributes() override
    {
        std::string text;
        for (const auto& child : children_) {
            child->get_text(text);
        }
        // As el_style hands it: no base address, no media (it keeps no attributes).
        get_document()->add_stylesheet(readStyleSheet(text).c_str(), nullptr, nullptr);
    }

private:
    litehtml::elements_vector children_;
};

} // namespace

std::string readStyleSheet(std::string_view sheet)
{
    return SheetReader(sheet).read();
}

std::shared_ptr<litehtml::element> styleElement(const std::shared_ptr<litehtml::document>& document)
{
    return std::make_shared<StyleElement>(document);
}

} // namespace html_page
