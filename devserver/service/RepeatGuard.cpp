#include "devserver/service/RepeatGuard.hpp"

#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/AddressKey.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/security/Digest.hpp"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace devserver {

std::optional<Answer> stampRefusal(const ReceivedRequest& request, std::int64_t now)
{
    if (!request.stamp) {
        return std::nullopt;
    }
    const std::string& text = *request.stamp;
    std::int64_t stamp = 0;
    const bool number = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }) &&
                        std::from_chars(text.data(), text.data() + text.size(), stamp).ec == std::errc();
    if (number && stamp >= now - kStampSpanMilliseconds && stamp <= now + kStampSpanMilliseconds) {
        return std::nullopt;
    }
    return Answer::envelope(sandbox::kParamError,
                            "The device's clock is wrong, or the request is too old: set the clock and try again");
}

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

// A field's value as the route reads it: the parsed value ("=") where the parser takes the text,
// else the text as it came ("~").
std::string valueAsRead(const std::string& text, ReadField::As as)
{
    switch (as) {
    case ReadField::As::amount:
        if (const auto amount = sandbox::exactAmount(text)) return "=" + amount->stringValue();
        break;
    case ReadField::As::decimal:
        if (const Decimal value = Decimal::fromString(text); !value.isNaN()) return "=" + value.stringValue();
        break;
    case ReadField::As::address:
        return "=" + addressKey(text);
    case ReadField::As::text:
        break;
    }
    return "~" + text;
}

// The fields the route reads, each as it reads it (an absent one apart from an empty one).
std::string readsAsRead(const ReceivedRequest& request, const std::vector<ReadField>& reads)
{
    std::string out;
    for (const ReadField& read : reads) {
        const auto value = request.field(read.name);
        out += counted(read.name) + (value ? counted(valueAsRead(*value, read.as)) : std::string("absent")) + "\n";
    }
    return out;
}

// What the request asks: its route, stamp, query and fields as the peer reads them, however they
// were spelled (their order, escapes, empty pieces), or only the fields the route reads when it
// names them; a body the peer reads no stamped fields from (no form, one that does not decipher, a
// record made by hand with a body), by its bytes.
std::string meaningOf(const ReceivedRequest& request, const std::vector<ReadField>& reads)
{
    const std::string what = "\n" + request.method + " " + request.path + "\nstamp " + counted(stampAsRead(request.stamp));
    if (request.body && (!request.plainText || !request.stamp)) {
        return what + "\nquery\n" + pairsAsRead(request.query) + "body " + counted(std::string(request.rawBody()));
    }
    if (!reads.empty()) {
        return what + "\nreads\n" + readsAsRead(request, reads);
    }
    return what + "\nquery\n" + pairsAsRead(request.query) + "fields\n" + pairsAsRead(request.fields);
}

} // namespace

RepeatGuard::RepeatGuard(Store& store, const ReceivedRequest& request, Signer signer, std::optional<std::int64_t> account,
                         const std::vector<ReadField>& reads)
    : store_(store)
{
    const std::string what = meaningOf(request, reads);
    if (signer == Signer::none) {
        digests_.push_back(hexString(CC_MD5("open" + what)));
        return;
    }
    digests_.push_back(hexString(CC_MD5(sandbox::bearerToken(request) + what)));
    if (account) {
        digests_.push_back(hexString(CC_MD5("account " + std::to_string(*account) + what)));
    }
}

std::optional<Answer> RepeatGuard::earlierAnswer(std::int64_t now)
{
    // A stamp is taken up to the span either side of the peer's clock, so bytes first taken at
    // `at` with a stamp at the span's future edge are taken again up to `at` plus the window,
    // that edge included: a row goes only once it is older than that.
    Statement(store_.handle(), "DELETE FROM recent_requests WHERE at < ?", {now - kRepeatWindowMilliseconds}).run();
    for (const std::string& digest : digests_) {
        Statement earlier(store_.handle(), "SELECT status, content_type, body FROM recent_requests WHERE digest = ?",
                          {digest});
        if (earlier.step() == SQLITE_ROW) {
            return Answer::raw(static_cast<int>(earlier.integer(0)), earlier.text(2), earlier.text(1));
        }
    }
    return std::nullopt;
}

void RepeatGuard::remember(const Answer& answer, std::int64_t now)
{
    // A hold moved nothing and lasts only its wait: the same request is judged again, so a hold
    // that has ended since no longer refuses it. So is an answer of a store that failed.
    if (answer.status != 200 || answer.tellsWait || sandbox::envelopeCode(answer) == 500) {
        return;
    }
    for (const std::string& digest : digests_) {
        Statement(store_.handle(),
                  "INSERT OR REPLACE INTO recent_requests (digest, at, status, content_type, body) VALUES (?, ?, ?, ?, ?)",
                  {digest, now, std::int64_t{answer.status}, answer.contentType, answer.body})
            .run();
    }
}

} // namespace devserver
