/*
 * Builds the answers a route can give, as plain values. The static functions each start from a
 * default Answer and fill in what differs; the const ones return a changed copy, so they can be
 * chained and the source stays reusable.
 */
#include "devserver/Answer.hpp"

#include <nlohmann/json.hpp>

namespace {

Answer deliveredAs(Answer answer, devserver::ResponseDelivery delivery)
{
    // There is one delivery per answer, so in a chain the last one set wins, while held() is kept
    // alongside it.
    answer.delivery = delivery;
    return answer;
}

} // namespace

Answer Answer::envelope(int code, std::string msg, std::optional<std::string> dataJson)
{
    Answer answer;
    // envelope(0, "ok", nullopt) gives {"code":0,"msg":"ok","data":null}. The data is inserted
    // verbatim and must already be JSON.
    answer.body = "{\"code\":" + std::to_string(code) + ",\"msg\":" + nlohmann::json(std::move(msg)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                  ",\"data\":" + dataJson.value_or("null") + "}";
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
