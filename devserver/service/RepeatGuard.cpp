#include "devserver/service/RepeatGuard.hpp"

#include "devserver/service/Askers.hpp"
#include "devserver/service/CodeChecks.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/KeyCheck.hpp"
#include "devserver/store/SecretDigests.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>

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

// The header lines of a kept answer, as remember wrote them (a JSON array of [name, value]).
std::vector<std::pair<std::string, std::string>> headersOf(const std::string& text)
{
    const auto lines = nlohmann::json::parse(text, nullptr, false);
    std::vector<std::pair<std::string, std::string>> headers;
    for (const auto& line : lines.is_array() ? lines : nlohmann::json::array()) {
        if (line.is_array() && line.size() == 2 && line[0].is_string() && line[1].is_string()) {
            headers.emplace_back(line[0].get<std::string>(), line[1].get<std::string>());
        }
    }
    return headers;
}

// Whether the kept `askedBy` (a JSON array of digests) names any of `asker`'s.
bool sameAsker(const std::string& askedBy, const std::vector<std::string>& asker)
{
    const auto kept = nlohmann::json::parse(askedBy, nullptr, false);
    for (const auto& digest : kept.is_array() ? kept : nlohmann::json::array()) {
        if (digest.is_string() && std::find(asker.begin(), asker.end(), digest.get<std::string>()) != asker.end()) {
            return true;
        }
    }
    return false;
}

} // namespace

RepeatGuard::RepeatGuard(Store& store, const ReceivedRequest& request, Signer signer,
                         const std::optional<std::string>& session, const std::string& meaning)
    : store_(store)
{
    // Keyed with the store's key: what a request carries (a sign-in's password, a token) cannot be
    // found from its digest by trying.
    const std::string& key = store_.key();
    // Who asks: the device secrets the request carries, or without one its network address.
    for (const std::string& device : carriedDevices(request)) {
        asker_.push_back(keyedDigest(key, "device " + device));
    }
    if (asker_.empty()) {
        asker_.push_back(keyedDigest(key, "address " + request.remoteAddress));
    }
    if (signer == Signer::none) {
        digests_.push_back(keyedDigest(key, "open" + meaning));
        return;
    }
    digests_.push_back(keyedDigest(key, sandbox::bearerToken(request) + meaning));
    if (session) {
        digests_.push_back(keyedDigest(key, "session " + std::to_string(session->size()) + ":" + *session + meaning));
    }
}

std::optional<Answer> RepeatGuard::earlierAnswer(std::int64_t now)
{
    // A stamp is taken up to the span either side of the peer's clock, so bytes first taken at
    // `at` with a stamp at the span's future edge are taken again up to `at` plus the window,
    // that edge included: a row goes only once it is older than that.
    Statement(store_.handle(), "DELETE FROM recent_requests WHERE at < ?", {now - kRepeatWindowMilliseconds}).run();
    // The answers kept under a key the store lost cannot be found: until the last of them would
    // have gone, a repeat cannot be told from a new request, and neither is done.
    if (const auto lost = lostAnswersAt(store_); lost && now <= *lost + kRepeatWindowMilliseconds) {
        return waitAnswer(sandbox::kParamError,
                          "The server lost the key of its recent answers and cannot yet tell a repeated request from a new one",
                          *lost + kRepeatWindowMilliseconds + 1 - now);
    }
    for (const std::string& digest : digests_) {
        Statement earlier(store_.handle(),
                          "SELECT status, content_type, body, headers, asked_by FROM recent_requests WHERE digest = ?",
                          {digest});
        if (earlier.step() == SQLITE_ROW) {
            const auto body = unsealed(earlier.text(2), store_.key());
            const auto headers = unsealed(earlier.text(3), store_.key());
            if (body && headers) {
                Answer answer = Answer::raw(static_cast<int>(earlier.integer(0)), *body, earlier.text(1));
                answer.headers = headersOf(*headers);
                // A device's cookie (a sign-in's secret) goes back only to the device that asked.
                if (!sameAsker(earlier.text(4), asker_)) {
                    std::erase_if(answer.headers, [](const auto& line) { return line.first == "Set-Cookie"; });
                }
                return answer;
            }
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
                  "INSERT OR REPLACE INTO recent_requests (digest, at, status, content_type, body, headers, asked_by) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {digest, now, std::int64_t{answer.status}, answer.contentType, sealed(answer.body, store_.key()),
                   sealed(nlohmann::json(answer.headers).dump(), store_.key()), nlohmann::json(asker_).dump()})
            .run();
    }
}

} // namespace devserver
