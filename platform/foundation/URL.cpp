/*
 * Parses text into the parts of a URL, resolves relative references, and converts between
 * percent-encoded and plain text. The one-argument fromString does all validation by cutting a
 * view of the text into smaller views; withoutUserInfo and the two-argument fromString build new
 * text and send it through that same parser, so the stored parts match the stored text. Parts are
 * kept encoded, and path, queryItems and dataContentsOf decode them on request. The functions
 * share no mutable state, and failure is reported as an empty optional.
 */
#include "platform/foundation/URL.hpp"

#include "platform/foundation/AsciiCharacters.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/TextServices.hpp"

#include <arpa/inet.h>
#include <unicode/utf8.h>

namespace {

// Accepts both letter cases, since escapes may be written "%2f" or "%2F". Callers test with this
// before they pass a character to ascii::hexValue.
bool isHex(char c) { return ascii::isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// These characters are valid unescaped in every part that onlyAllowed checks; a part that permits
// more passes the additions as `extra`.
bool isUnreserved(char c) { return ascii::isAlpha(c) || ascii::isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }


// True when every character is unreserved, a sub-delimiter, one of `extra`, or a valid "%XX".
bool onlyAllowed(std::string_view text, std::string_view extra)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text, so index i + 2 has to exist: in "a%4" the "%"
            // is at 1, and 3 >= 3 rejects it before anything is read past the end.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) {
                return false;
            }
            // Steps over the two digits; the loop's own ++i then passes the "%".
            i += 2;
        } else if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// A letter first, then letters, digits, "+", "-" or ".". The empty check comes first because
// scheme[0] needs a character, and it makes ":x" invalid. "h2+a" passes, "2h" does not.
bool validScheme(std::string_view scheme)
{
    if (scheme.empty() || !ascii::isAlpha(scheme[0])) {
        return false;
    }
    for (char c : scheme) {
        if (!ascii::isAlpha(c) && !ascii::isDigit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

// "[" IPv6address / IPvFuture "]"
bool validIpLiteral(std::string_view inside)
{
    // The future form is "v", one or more hexadecimal digits, "." and at least one more character.
    // In "v1.a" the dot is at 2; "v.a" has it at 1 and fails the dot < 2 test, and "v1." fails
    // because nothing follows the dot.
    if (!inside.empty() && (inside[0] == 'v' || inside[0] == 'V')) {
        const auto dot = inside.find('.');
        if (dot == std::string_view::npos || dot < 2 || dot + 1 >= inside.size()) {
            return false;
        }
        for (std::size_t i = 1; i < dot; ++i) {
            if (!isHex(inside[i])) return false;
        }
        const auto rest = inside.substr(dot + 1);
        // onlyAllowed would accept a valid "%XX", which this form does not permit, so "%" is
        // excluded separately.
        return rest.find('%') == std::string_view::npos && onlyAllowed(rest, ":");
    }
    // An IPv6 address is hexadecimal digits, ":" and "." (an embedded IPv4 address) alone;
    // checked before inet_pton, which would stop at a NUL and judge only what precedes it.
    for (char c : inside) {
        if (!isHex(c) && c != ':' && c != '.') {
            return false;
        }
    }
    // inet_pton needs a NUL-terminated string, which a view into the middle of the URL is not. It
    // returns 1 for a valid address alone, so the empty text of "[]" is refused here as well.
    const std::string address(inside);
    unsigned char bytes[16];
    return inet_pton(AF_INET6, address.c_str(), bytes) == 1;
}

// Reads the port after ":" into `port` (nothing when empty). False when it is no number of at
// most five digits up to 65535: letters, a longer or a larger number make the URL invalid.
bool readPort(std::string_view text, std::optional<int>& port)
{
    if (text.empty()) {
        return true;
    }
    // The length limit also keeps the sum below within int: five digits reach 99999 at most.
    // Leading zeros count towards it, so "00080" reads as 80 and "000080" is refused.
    if (text.size() > 5) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        if (!ascii::isDigit(c)) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value > 65535) {
        return false;
    }
    port = value;
    return true;
}

// Turns each "%XX" into one byte and copies the rest; "%4A" gives 4 * 16 + 10 = 74, "J". The
// result may hold NUL or bytes that are not UTF-8: removingPercentEncoding checks for UTF-8
// afterwards, while dataContentsOf wants the raw bytes.
std::optional<std::string> percentDecodedBytes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) {
            return std::nullopt;
        }
        out += static_cast<char>(ascii::hexValue(text[i + 1]) * 16 + ascii::hexValue(text[i + 2]));
        i += 2;
    }
    return out;
}

// For readers that must return some text: when the decoded bytes are not UTF-8, the part comes
// back as written, so "%FF" stays "%FF".
std::string decodedOrRaw(std::string_view text)
{
    auto decoded = removingPercentEncoding(text);
    return decoded ? *decoded : std::string(text);
}

// Folds the ASCII letters alone, independent of the locale. Needed because fromString keeps scheme
// and host as written, so "DATA:" and "data:" both have to match.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Standard alphabet; "=" padding optional at the end; nothing on any other character.
std::optional<Data> base64Decoded(std::string_view text)
{
    while (!text.empty() && text.back() == '=') {
        text.remove_suffix(1);
    }
    // Each character carries 6 bits, so a remainder of one character cannot fill a byte.
    // Remainders of two or three give one or two bytes.
    if (text.size() % 4 == 1) {
        return std::nullopt;
    }
    Data out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z') value = c - 'A';
        else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
        else if (ascii::isDigit(c)) value = c - '0' + 52;
        else if (c == '+') value = 62;
        else if (c == '/') value = 63;
        else return std::nullopt;
        // Old bits shift out at the top of the unsigned value harmlessly, since just the lowest
        // `count` bits are still wanted. "SGk" brings 18 bits: bytes 0x48 and 0x69 ("Hi") are
        // emitted and the last 2 bits are dropped.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
        }
    }
    return out;
}

} // namespace

// Cuts the text in a fixed order: scheme, fragment, query, authority, and what is left is the
// path. Each part is checked before it is stored, and the first bad one makes the whole text
// invalid.
std::optional<URL> URL::fromString(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    URL url;
    url.text_ = std::string(text);
    std::string_view rest = text;

    // scheme ":" (a first segment with ":" that is no scheme makes the text invalid)
    const auto colon = rest.find(':');
    // A ":" counts as the end of a scheme just when it comes before any "/", "?" or "#", so
    // "a/b:c" is a relative path. When no delimiter exists the position is npos, the largest
    // value, and the comparison still holds.
    const auto firstDelimiter = rest.find_first_of("/?#");
    if (colon != std::string_view::npos && colon < firstDelimiter) {
        if (!validScheme(rest.substr(0, colon))) {
            return std::nullopt;
        }
        url.scheme_ = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }

    // The fragment must go before the query, because it may itself contain "?": "a#b?c" has the
    // fragment "b?c" and no query. A lone "#" at the end stores an empty fragment, which differs
    // from none.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        const auto fragment = rest.substr(hash + 1);
        if (!onlyAllowed(fragment, ":@/?")) {
            return std::nullopt;
        }
        url.fragment_ = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        const auto query = rest.substr(question + 1);
        if (!onlyAllowed(query, ":@/?")) {
            return std::nullopt;
        }
        url.query_ = std::string(query);
        rest = rest.substr(0, question);
    }

    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        // The path keeps its leading "/", or is empty when the authority runs to the end.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (const auto at = authority.find('@'); at != std::string_view::npos) {
            if (!onlyAllowed(authority.substr(0, at), ":")) {
                return std::nullopt;
            }
            url.userInfo_ = UserInfo{static_cast<std::size_t>(authority.data() - text.data()), at + 1};
            authority.remove_prefix(at + 1);
        }
        std::string_view host;
        std::string_view port;
        // Brackets come first because an IPv6 address has colons of its own. "[::1]:80" gives host
        // "::1" and port "80"; after "]" nothing but ":" may follow.
        if (!authority.empty() && authority[0] == '[') {
            const auto close = authority.find(']');
            if (close == std::string_view::npos || !validIpLiteral(authority.substr(1, close - 1))) {
                return std::nullopt;
            }
            host = authority.substr(1, close - 1);
            const auto after = authority.substr(close + 1);
            if (!after.empty() && after[0] != ':') {
                return std::nullopt;
            }
            port = after.empty() ? after : after.substr(1);
        } else {
            // The last ":" starts the port. In "a:b:80" the host would be "a:b", which the check
            // below refuses, so an IPv6 address without brackets is invalid.
            const auto portColon = authority.rfind(':');
            host = authority.substr(0, portColon);
            port = portColon == std::string_view::npos ? std::string_view() : authority.substr(portColon + 1);
            if (!onlyAllowed(host, "")) {
                return std::nullopt;
            }
        }
        if (!readPort(port, url.port_)) {
            return std::nullopt;
        }
        if (!host.empty()) {
            url.host_ = std::string(host);
        }
    } else if (!url.scheme_) {
        // A relative path's first segment must not look like a scheme.
        const auto segmentEnd = rest.find('/');
        if (rest.substr(0, segmentEnd).find(':') != std::string_view::npos) {
            return std::nullopt;
        }
    }
    // "?" and "#" have been cut off by now, so they need no place among the allowed characters.
    if (!onlyAllowed(rest, ":@/")) {
        return std::nullopt;
    }
    url.rawPath_ = std::string(rest);
    return url;
}

namespace {

// RFC 3986, 5.2.4: the path without its "." and ".." segments.
std::string withoutDotSegments(std::string_view path)
{
    std::string out;
    // Moves one leading segment per pass from `path` to `out`, and every branch shortens `path` or
    // finishes it. "/a/b/../c" builds "/a/b", drops "/b" at the "..", then appends "/c" to give
    // "/a/c".
    while (!path.empty()) {
        if (path.starts_with("../")) {
            path.remove_prefix(3);
        } else if (path.starts_with("./")) {
            path.remove_prefix(2);
        } else if (path.starts_with("/./")) {
            // Removes two of the three characters, so the second "/" remains to begin the next
            // segment.
            path.remove_prefix(2);
        } else if (path == "/.") {
            path = "/";
        } else if (path.starts_with("/../") || path == "/..") {
            // Keeps the "/" after the dots as the start of the rest; a final "/.." leaves "/", so
            // the result still ends in a slash.
            path = path.size() == 3 ? std::string_view("/") : path.substr(3);
            const auto slash = out.rfind('/');
            // With no segment left to drop, `out` is simply emptied, so ".." cannot climb above
            // the root.
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (path == "." || path == "..") {
            path = {};
        } else {
            // Searches from 1 to skip the segment's own leading "/".
            const auto next = path.find('/', 1);
            out += path.substr(0, next);
            path = next == std::string_view::npos ? std::string_view() : path.substr(next);
        }
    }
    return out;
}

} // namespace

// Cuts the recorded range out of the text and parses again, so the offsets and parts belong to the
// shorter text. Dereferencing the result relies on the host and everything after it having passed
// the same checks already.
URL URL::withoutUserInfo() const
{
    if (!userInfo_) {
        return *this;
    }
    std::string text = text_;
    text.erase(userInfo_->offset, userInfo_->size);
    return *fromString(text);
}

// Picks authority, path and query from the reference or the base, joins them as text and parses
// the result. The isAbsolute check on the base must come first, as base.scheme_ is dereferenced
// below. A reference with its own scheme is returned unchanged, dot segments included.
std::optional<URL> URL::fromString(std::string_view text, const URL& base)
{
    auto reference = fromString(text);
    if (!reference || !base.isAbsolute()) {
        return std::nullopt;
    }
    if (reference->isAbsolute()) {
        return reference;
    }
    // The base's authority as written ("//user@host:8080"), when it has one.
    std::string_view afterScheme = std::string_view(base.text_).substr(base.scheme_->size() + 1);
    std::string authority;
    if (afterScheme.starts_with("//")) {
        // The search starts at 2 to pass the "//" itself; otherwise it would stop at once.
        authority = std::string(afterScheme.substr(0, afterScheme.find_first_of("/?#", 2)));
    }
    std::string_view written = text;
    std::string path;
    std::optional<std::string> query = reference->query_;
    if (written.starts_with("//")) {
        // A reference such as "//other/x" takes just the scheme from the base.
        authority = std::string(written.substr(0, written.find_first_of("/?#", 2)));
        path = withoutDotSegments(reference->rawPath_);
    } else if (reference->rawPath_.empty()) {
        // An empty path means the same document: "?q" replaces the query, while "" and "#f" keep
        // the base's query too.
        path = base.rawPath_;
        if (!query) {
            query = base.query_;
        }
    } else if (reference->rawPath_.front() == '/') {
        path = withoutDotSegments(reference->rawPath_);
    } else {
        // Merged with the base's path up to its last "/" (just "/" under an authority without one).
        const auto slash = base.rawPath_.rfind('/');
        std::string merged = slash == std::string::npos ? (authority.empty() ? "" : "/")
                                                         : base.rawPath_.substr(0, slash + 1);
        // With base path "/a/b/d" and reference "../c", the merged text is "/a/b/../c", which
        // becomes "/a/c".
        path = withoutDotSegments(merged + reference->rawPath_);
    }
    std::string resolved = *base.scheme_ + ":" + authority + path;
    if (query) {
        resolved += "?" + *query;
    }
    // The base's fragment is not inherited, even for an empty reference.
    if (reference->fragment_) {
        resolved += "#" + *reference->fragment_;
    }
    return fromString(resolved);
}

// Decodes first and then drops one trailing "/"; the size test keeps the root "/" whole.
std::string URL::path() const
{
    std::string decoded = decodedOrRaw(rawPath_);
    if (decoded.size() > 1 && decoded.back() == '/') {
        decoded.pop_back();
    }
    return decoded;
}

// Splits the encoded text before decoding, so an escaped separator stays inside its item:
// "a=1%262&b" gives a = "1&2" and b without a value. A present but empty query gives no items.
std::vector<URLQueryItem> URL::queryItems() const
{
    std::vector<URLQueryItem> items;
    if (!query_) {
        return items;
    }
    std::string_view rest = *query_;
    while (true) {
        const auto amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        if (!piece.empty()) {
            URLQueryItem item;
            // The first "=" divides name from value, so "a=b=c" has the value "b=c".
            const auto equals = piece.find('=');
            item.name = decodedOrRaw(piece.substr(0, equals));
            if (equals != std::string_view::npos) {
                item.value = decodedOrRaw(piece.substr(equals + 1));
            }
            items.push_back(std::move(item));
        }
        if (amp == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(amp + 1);
    }
    return items;
}

std::map<std::string, std::string> URL::queryParameters() const
{
    std::map<std::string, std::string> parameters;
    for (auto& item : queryItems()) {
        // Items arrive in query order, so assigning over an earlier entry is what makes the last
        // value win.
        parameters[item.name] = item.value.value_or("");
    }
    return parameters;
}

// Walks the text character by character, not byte by byte, because `allowed` holds code points.
// Allowed characters are copied whole, the others escaped per byte: "é" is C3 A9 and becomes
// "%C3%A9" unless it is allowed.
std::string addingPercentEncoding(std::string_view text, const CharacterSet& allowed)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        // Moves `i` past the character and sets `c` negative for ill-formed UTF-8. Such bytes fail
        // the test below and are escaped, whatever `allowed` holds.
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && allowed.contains(static_cast<char32_t>(c))) {
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
            continue;
        }
        for (int32_t b = start; b < i; ++b) {
            out += '%';
            out += kHex[bytes[b] >> 4];
            out += kHex[bytes[b] & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> removingPercentEncoding(std::string_view text)
{
    auto decoded = percentDecodedBytes(text);
    if (!decoded || !text_services::isValidUTF8(*decoded)) {
        return std::nullopt;
    }
    return decoded;
}

// Chooses by scheme; a relative reference has none and gives nothing.
std::optional<Data> dataContentsOf(const URL& url)
{
    if (!url.scheme()) {
        return std::nullopt;
    }
    if (equalsIgnoringCase(*url.scheme(), "data")) {
        // Everything after "data:" up to the fragment: [media type][;base64],payload
        std::string_view rest = url.absoluteString();
        rest.remove_prefix(url.scheme()->size() + 1);
        rest = rest.substr(0, rest.find('#'));
        const auto comma = rest.find(',');
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view meta = rest.substr(0, comma);
        // Percent-decoding comes before base64, so padding written as "%3D" is understood. The
        // bytes are not checked for UTF-8, as the payload may be binary.
        const auto payload = percentDecodedBytes(rest.substr(comma + 1));
        if (!payload) {
            return std::nullopt;
        }
        // The marker must end the part before the comma, and its 7 characters are compared without
        // case. The size test keeps the subtraction from wrapping.
        if (meta.size() >= 7 && equalsIgnoringCase(meta.substr(meta.size() - 7), ";base64")) {
            return base64Decoded(*payload);
        }
        return Data(payload->begin(), payload->end());
    }
    if (equalsIgnoringCase(*url.scheme(), "file")) {
        // A file URL may name no host or "localhost"; one that names another machine is not read
        // locally.
        if (url.host() && !equalsIgnoringCase(*url.host(), "localhost")) {
            return std::nullopt;
        }
        auto read = readWholeFile(url.path());
        if (read.status != FileReadResult::Status::ok) {
            return std::nullopt;
        }
        return std::move(read.data);
    }
    return std::nullopt;
}
