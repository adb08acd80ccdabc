#include "devserver/service/RouteForm.hpp"

#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/AddressKey.hpp"
#include "platform/foundation/Decimal.hpp"
#include "protocol/CryptoAddress.hpp"

#include <charconv>
#include <cstdint>
#include <map>

namespace devserver {

namespace {

// A text with its length before it, so that no two lists of texts write the same.
std::string counted(const std::string& text)
{
    return std::to_string(text.size()) + ":" + text;
}

// The pairs as the peer reads them: the first value of each key (ReceivedRequest::field and
// queryValue), in the order of the keys; a piece without a key (a trailing "&") reads as nothing.
std::string pairsAsRead(const ReceivedRequest::Pairs& pairs)
{
    std::map<std::string, std::string> read;
    for (const auto& [key, value] : pairs) {
        if (!key.empty()) read.try_emplace(key, value);
    }
    std::string out;
    for (const auto& [key, value] : read) {
        out += counted(key) + "=" + counted(value) + "\n";
    }
    return out;
}

// The stamp as the number it is read as ("0017…" is 17…); a text that is no number as it came.
std::string stampAsRead(const std::optional<std::string>& stamp)
{
    std::int64_t number = 0;
    const std::string text = stamp.value_or("");
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() ? std::to_string(number) : text;
}

// A field's value as the route reads it: the parsed value's text where its parser takes the text,
// else the text as it came.
std::string valueAsRead(const ReceivedRequest& request, const ReadField& read)
{
    const std::string text = request.field(read.name).value_or("");
    switch (read.as) {
    case ReadField::As::id:
        if (const auto id = sandbox::integerField(request, read.name)) return std::to_string(*id);
        break;
    case ReadField::As::amount:
        if (const auto amount = sandbox::exactAmount(text)) return amount->stringValue();
        break;
    case ReadField::As::decimal:
        if (const Decimal value = Decimal::fromString(text); !value.isNaN()) return value.stringValue();
        break;
    case ReadField::As::flag:
        return text == "true" ? "true" : "false";
    case ReadField::As::wallet:
        return canonicalAddress(text);
    case ReadField::As::address:
    case ReadField::As::text:
        break;
    }
    return text;
}

} // namespace

FormRead readForm(const ReceivedRequest& request, const std::vector<ReadField>& reads)
{
    FormRead out{request, "\n" + request.method + " " + request.path + "\nstamp " + counted(stampAsRead(request.stamp))};
    std::string values;
    if (!reads.empty()) {
        out.request.query.clear();
        out.request.fields.clear();
        for (const ReadField& read : reads) {
            if (!request.field(read.name)) {
                values += counted(read.name) + "absent\n";
                continue;
            }
            const std::string value = valueAsRead(request, read);
            // A text a parser does not take is no text it gives: each value tells its request alone.
            values += counted(read.name) + counted(read.as == ReadField::As::address ? addressKey(value) : value) + "\n";
            out.request.fields.emplace_back(read.name, value);
        }
    }
    if (request.body && (!request.plainText || !request.stamp)) {
        out.meaning += "\nquery\n" + pairsAsRead(request.query) + "body " + counted(std::string(request.rawBody()));
    } else if (reads.empty()) {
        out.meaning += "\nquery\n" + pairsAsRead(request.query) + "fields\n" + pairsAsRead(request.fields);
    } else {
        out.meaning += "\nreads\n" + values;
    }
    return out;
}

} // namespace devserver
