#include "devserver/http/ReceivedRequest.hpp"

#include <algorithm>
#include <cctype>

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::string> firstValue(const ReceivedRequest::Pairs& pairs, std::string_view key)
{
    for (const auto& [k, v] : pairs) {
        if (k == key) {
            return v;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view ReceivedRequest::rawBody() const
{
    return body ? std::string_view(*body) : std::string_view();
}

void ReceivedRequest::forgetBody()
{
    body.reset();
    for (auto& file : files) {
        file.content = {};
    }
}

std::optional<std::string> ReceivedRequest::header(std::string_view name) const
{
    for (const auto& [k, v] : headers) {
        if (equalsIgnoringCase(k, name)) {
            return v;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReceivedRequest::queryValue(std::string_view key) const
{
    return firstValue(query, key);
}

std::optional<std::string> ReceivedRequest::field(std::string_view key) const
{
    return firstValue(fields, key);
}
