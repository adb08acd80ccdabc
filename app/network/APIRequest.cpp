// Sending one case and handling its answer: the road every server call takes.
#include "app/network/API.hpp"
#include "app/common/AccountChanges.hpp"
#include "app/extensions/CommonLog.hpp"
#include "app/network/APIAnswer.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/ServerReach.hpp"
#include "platform/net/HTTPTypes.hpp"

std::shared_ptr<Cancellable> API::send(bool enableLog, std::function<void(const APIOutcome&)> done) const
{
    auto built = std::make_shared<Built>(build());
    return MoyaProvider().request(built->endpoint, [built, enableLog, movesMoney = movesMoney(),
                                                    done = std::move(done)](const HTTPResult& result) {
        if (const auto* error = std::get_if<HTTPError>(&result)) {
            ServerReach::shared().failed(error->code);
            // The transport's own sentence is for the log; screens say it in the app's language.
            if (error->code != NSURLErrorCancelled) {
                Common::LOG(LogLevel::error, std::vector<std::string>{"[ ERROR ] --------", error->description,
                                                                      std::to_string(error->code)});
            }
            Common::handleErrorCode(error->code, error->description);
            APIOutcome outcome;
            outcome.kind = APIOutcome::Kind::failure;
            outcome.code = error->code;
            outcome.msg = error->description;
            done(outcome);
            return;
        }
        ServerReach::shared().answered();
        const APIOutcome outcome = answerOutcome(std::get<HTTPResponse>(result), *built, enableLog);
        done(outcome);
        if (movesMoney && Common::isSuccess(outcome.code)) {
            AccountChanges::moneyMoved(); // after the screen has taken its answer
        }
    });
}
