#pragma once
// One request as the local server peer received it: the raw parts, what it deciphered and
// parsed from them, and what its checks found wrong.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ReceivedRequest {
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    std::string method;
    std::string path;
    Pairs query;   // percent-decoded, in order
    Pairs headers; // as received, in order, empty values kept
    std::string contentType;
    std::string rawBody;
    // The deciphered "data" of a form body with "data" and "stamp" fields; nullopt when the body
    // has no such fields or they do not decipher.
    std::optional<std::string> plainText;
    // plainText split on "&", each piece on its first "=" (a piece without "=" is a key with an
    // empty value). The plain text is not escaped, so a value holding "&" splits: "note=a&b"
    // reads as {"note","a"}, {"b",""}.
    Pairs fields;
    struct File {
        std::string name, fileName, contentType;
        std::string content;
    };
    std::vector<File> files; // the parts of a multipart body
    std::vector<std::string> problems;

    // The first header of that name, compared without case; present but empty is "".
    std::optional<std::string> header(std::string_view name) const;
    // The first query value or deciphered field of that key.
    std::optional<std::string> queryValue(std::string_view key) const;
    std::optional<std::string> field(std::string_view key) const;
};
