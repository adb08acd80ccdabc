/*
 * Builds the local peer's answers and derives changed copies of them. The static makers fill a
 * fresh Answer, while the const methods copy the one they are called on, so calls can be chained
 * and the original stays as it was. envelope and inLanguage are tied through messageSpan: the
 * second finds the message again by the exact key order and spacing the first writes, so a change
 * to that layout has to be made in both places.
 */
#include "devserver/http/Answer.hpp"

#include "devserver/catalogue/PeerTexts.hpp"

#include <nlohmann/json.hpp>

#include <cctype>

namespace {

std::string jsonString(const std::string& text)
{
    // Bytes that are not valid UTF-8 become U+FFFD, where the default handler would throw; valid
    // Chinese text goes out unescaped.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Where the "msg" text of an envelope's body begins and ends (its quotes included), as
// Answer::envelope writes it: {"code":N,"msg":"...",...}; nothing for any other body.
std::optional<std::pair<std::size_t, std::size_t>> messageSpan(const std::string& body)
{
    const std::string_view head = "{\"code\":";
    if (!body.starts_with(head)) {
        return std::nullopt;
    }
    std::size_t at = head.size();
    at += at < body.size() && body[at] == '-' ? 1 : 0;
    while (at < body.size() && std::isdigit(static_cast<unsigned char>(body[at]))) {
        ++at;
    }
    const std::string_view key = ",\"msg\":\"";
    if (body.compare(at, key.size(), key) != 0) {
        return std::nullopt;
    }
    // begin is the opening quote, the key's last character. In {"code":200,"msg":"ok","data":null}
    // the digits end at 11, begin is 18 and the span is 18 to 22, one past the closing quote.
    const std::size_t begin = at + key.size() - 1;
    for (std::size_t i = begin + 1; i < body.size(); ++i) {
        if (body[i] == '\\') {
            // Steps over the escaped character, so a quote written as \" inside the message does
            // not end it.
            ++i;
        } else if (body[i] == '"') {
            return std::pair{begin, i + 1};
        }
    }
    return std::nullopt;
}

// The last delivery set in a chain wins: cutMidBody().twice() leaves twice. held() sets another
// field, so it combines with any of them.
Answer deliveredAs(Answer answer, devserver::ResponseDelivery delivery)
{
    answer.delivery = delivery;
    return answer;
}

} // namespace

Answer Answer::envelope(int code, std::string msg, std::optional<std::string> dataJson)
{
    Answer answer;
    answer.body = "{\"code\":" + std::to_string(code) + ",\"msg\":" + jsonString(msg) + ",\"data\":" +
                  dataJson.value_or("null") + "}";
    return answer;
}

Answer Answer::raw(int status, std::string body, std::string contentType)
{
    Answer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
    return answer;
}

Answer Answer::dropped()
{
    Answer answer;
    answer.drop = true;
    return answer;
}

Answer Answer::redirect(int status, std::string location)
{
    Answer answer = raw(status, "", "");
    answer.headers.emplace_back("Location", std::move(location));
    return answer;
}

Answer Answer::inLanguage(devserver::Language language) const
{
    // The peer writes its messages in English: an English answer goes out as it is, unread.
    if (language == devserver::Language::english) {
        return *this;
    }
    const auto span = messageSpan(body);
    if (!span) {
        return *this;
    }
    const auto message = nlohmann::json::parse(body.substr(span->first, span->second - span->first), nullptr, false);
    // Text that does not parse gives a discarded value instead of an exception, and that is no
    // string either.
    if (!message.is_string()) {
        return *this;
    }
    const std::string& english = message.get_ref<const std::string&>();
    const std::string text = devserver::peerText(english, language);
    if (text == english) {
        return *this;
    }
    Answer answer = *this;
    answer.body.replace(span->first, span->second - span->first, jsonString(text));
    return answer;
}

Answer Answer::held() const
{
    Answer answer = *this;
    answer.hold = true;
    return answer;
}

Answer Answer::cutMidBody() const
{
    return deliveredAs(*this, devserver::ResponseDelivery::cutMidBody);
}

Answer Answer::dripped() const
{
    return deliveredAs(*this, devserver::ResponseDelivery::drip);
}

Answer Answer::twice() const
{
    return deliveredAs(*this, devserver::ResponseDelivery::twice);
}
