// What one HTTP answer to a built request means (APIAnswer.hpp).
#include "app/network/APIAnswer.hpp"

#include "app/account/UserManager.hpp"
#include "app/extensions/CommonLog.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/CommonResponseCode.hpp"
#include "app/network/LogRedaction.hpp"
#include "app/resources/R.hpp"
#include "platform/net/HTTPTypes.hpp"

namespace {

using Lines = std::vector<std::string>;

} // namespace

APIOutcome answerOutcome(const HTTPResponse& response, const API::Built& built, bool enableLog)
{
    Common::LOG(LogLevel::info, Lines{"[ URL  ] --------", built.endpoint.baseURL});
    Common::LOG(LogLevel::info, Lines{"[ PATH ] --------", built.endpoint.path});
    // The parameters as they were built and sent for this request (never a new encipherment).
    if (Common::logs(LogLevel::info)) {
        Common::LOG(LogLevel::info, "[ PARA ] --------", redactedForLog(built.plain));
        Common::LOG(LogLevel::info, "[ PARA ] --------", redactedForLog(built.sent));
    }

    APIOutcome outcome;
    outcome.httpStatus = response.statusCode;
    auto parsed = Json::parse(response.body);
    if (!parsed || !parsed->isObject()) {
        // A page, a cut-off text or nothing: whatever its status, nothing the server did is
        // confirmed by it, so it is never a success (a 200 with half an envelope included).
        Common::LOG(LogLevel::error, Lines{"[ ERROR ] --------", "HTTP " + std::to_string(response.statusCode) + " without an envelope"});
        outcome.kind = APIOutcome::Kind::raw;
        outcome.code = NSURLErrorBadServerResponse;
        outcome.msg = RS::net_Error();
        outcome.bytes = response.body;
        return outcome;
    }
    if (enableLog && Common::logs(LogLevel::info)) {
        Json shown = redactedForLog(*parsed);
        if (built.answerCarriesToken && shown.find("data")) {
            shown["data"] = "***";
        }
        Common::LOG(LogLevel::info, "[ RESULT ] --------", shown);
    }
    auto envelope = envelopeFromAnswer(std::move(*parsed), response.statusCode);
    if (!envelope) {
        // Not the server's envelope (a gateway's or a proxy's page): its status is no result
        // code, so neither the sign-out nor a toast may follow from it.
        const std::string status = "HTTP " + std::to_string(response.statusCode) + " without a result code";
        Common::LOG(LogLevel::error, Lines{"[ ERROR ] --------", status});
        outcome.kind = APIOutcome::Kind::httpError;
        outcome.code = NSURLErrorBadServerResponse;
        outcome.msg = RS::net_Error();
        return outcome;
    }
    outcome.envelope = std::move(*envelope);
    outcome.code = outcome.envelope.code;
    outcome.msg = outcome.envelope.msg;
    if (!outcome.envelope.success()) {
        Common::LOG(LogLevel::error, Lines{"[ ERROR ] --------", outcome.msg});
    }
    outcome.kind = APIOutcome::Kind::envelope;
    if (outcome.code == rawValue(CommonResponseCode::invalidToken)) {
        UserManager::manager().logout(); // no toast: the user is simply signed out
        outcome.kind = APIOutcome::Kind::signedOut;
    } else if (!outcome.envelope.success()) {
        Common::handleErrorCode(outcome.code, outcome.msg);
    }
    return outcome;
}
