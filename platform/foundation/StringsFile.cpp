#include "platform/foundation/StringsFile.hpp"

#include <cctype>
#include <cstdint>
#include <optional>

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::map<std::string, std::string> parse()
    {
        std::map<std::string, std::string> pairs;
        for (;;) {
            skipBlanksAndComments();
            if (pos_ >= text_.size()) {
                break;
            }
            auto key = quoted();
            skipBlanksAndComments();
            if (!key || !expect('=')) {
                break;
            }
            skipBlanksAndComments();
            auto value = quoted();
            skipBlanksAndComments();
            if (!value || !expect(';')) {
                break;
            }
            pairs.insert_or_assign(std::move(*key), std::move(*value));
        }
        return pairs;
    }

private:
    bool expect(char c)
    {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void skipBlanksAndComments()
    {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                auto end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (text_.substr(pos_, 2) == "/*") {
                auto end = text_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else {
                break;
            }
        }
    }

    static void appendUTF8(std::string& out, std::uint32_t cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::optional<std::string> quoted()
    {
        if (!expect('"')) {
            return std::nullopt;
        }
        std::string out;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') {
                return out;
            }
            if (c != '\\' || pos_ >= text_.size()) {
                out += c;
                continue;
            }
            char e = text_[pos_++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'u':
            case 'U': {
                std::uint32_t cp = 0;
                int digits = 0;
                while (digits < 4 && pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
                    cp = cp * 16 + static_cast<std::uint32_t>(std::stoi(std::string(1, text_[pos_++]), nullptr, 16));
                    ++digits;
                }
                appendUTF8(out, cp);
                break;
            }
            default:
                out += e; // \" \\ and anything else stand for themselves
            }
        }
        return std::nullopt; // unterminated
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

std::map<std::string, std::string> parseStringsFile(std::string_view text)
{
    return Parser(text).parse();
}
