#pragma once
// URLs as the platform's URL(string:) reads them: the text must be an RFC 3986 URI reference
// (absolute with a scheme, or relative), ASCII only, with no spaces, control characters (NUL
// included) or "%" that is not followed by two hexadecimal digits, and a port, when given, of
// at most five digits up to 65535; anything else gives no URL. Parts are read as written.
#include "platform/foundation/CharacterSet.hpp"
#include "platform/foundation/Data.hpp"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct URLQueryItem {
    std::string name;                 // percent-decoded once
    std::optional<std::string> value; // nothing for "name" without "="
    bool operator==(const URLQueryItem&) const = default;
};

class URL {
public:
    // URL(string:): nothing for empty or invalid text.
    static std::optional<URL> fromString(std::string_view text);
    // URL(string:relativeTo:), made absolute: the reference resolved against an absolute base as
    // a browser resolves a link ("../a?b" on "https://h/x/y/z" is "https://h/x/a?b"); nothing
    // when the text is no URL or the base is not absolute.
    static std::optional<URL> fromString(std::string_view text, const URL& base);

    const std::string& absoluteString() const { return text_; }
    // Absolute URLs have a scheme ("https"); relative references have none.
    const std::optional<std::string>& scheme() const { return scheme_; }
    bool isAbsolute() const { return scheme_.has_value(); }
    // The host as written, without brackets around an IPv6 address; nothing without authority.
    const std::optional<std::string>& host() const { return host_; }
    std::optional<int> port() const { return port_; }
    // Whether the authority carries a user name or a password ("https://user:pw@host/", also
    // "https://@host/"), which a browser never sends for a page's own requests.
    bool hasUserInfo() const { return userInfo_.has_value(); }
    // The same address without them ("https://host/"); itself when it has none.
    URL withoutUserInfo() const;
    // The path percent-decoded, without a trailing "/" (except the root "/"), as URL.path.
    std::string path() const;
    // The query and fragment as written (still percent-encoded), without "?" and "#".
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }

    // The query's items in order, names and values percent-decoded once ("+" stays "+").
    // Empty pieces ("a=1&&b=2") are skipped.
    std::vector<URLQueryItem> queryItems() const;
    // The items as a map: a repeated name keeps its last value; an item without "=" maps to "".
    std::map<std::string, std::string> queryParameters() const;

    bool operator==(const URL& other) const { return text_ == other.text_; }

private:
    std::string text_;
    std::optional<std::string> scheme_;
    std::optional<std::string> host_;
    std::optional<int> port_;
    struct UserInfo {
        std::size_t offset = 0; // in text_
        std::size_t size = 0;   // "user:pw@", its "@" included
    };
    std::optional<UserInfo> userInfo_;
    std::string rawPath_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// addingPercentEncoding(withAllowedCharacters:): every UTF-8 byte of a character not in
// `allowed` becomes %XX (upper-case hexadecimal).
std::string addingPercentEncoding(std::string_view text, const CharacterSet& allowed);
// removingPercentEncoding: nothing when a "%" is not followed by two hexadecimal digits or the
// decoded bytes are not UTF-8.
std::optional<std::string> removingPercentEncoding(std::string_view text);

// Data(contentsOf:) for the URLs that need no network: "data:" URLs (base64 or percent-encoded
// text: "data:text/plain;base64,SGk=", "data:,Hi%20there") and "file:" URLs (the file's bytes).
// Anything else, or bytes that cannot be read, gives nothing.
std::optional<Data> dataContentsOf(const URL& url);
