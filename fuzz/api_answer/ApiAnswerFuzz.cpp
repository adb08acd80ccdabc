// The request road's answer handling: any HTTP status and body, through answerOutcome and the
// completion table (APIModel<T>::from) of several record types.
//
// Input: two bytes of status (taken modulo 600), one byte choosing the request (low bit: whether
// the answer is logged) and the record type, then the body. Properties: a body that is no JSON
// object comes back raw and never as a success, whatever its status; an envelope's code and message are
// the outcome's; the model is the one the table promises for the outcome; a signed-out outcome
// leaves no sign-in behind.
#include "app/account/UserManager.hpp"
#include "app/account/user/model/LoginRegisterResponse.hpp"
#include "app/account/user/model/UserModel.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/network/API.hpp"
#include "app/network/APIAnswer.hpp"
#include "app/network/APIModel.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "fuzz/support/FuzzCheck.hpp"
#include "fuzz/support/ScratchProcess.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPTypes.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

const std::vector<API::Built>& requests()
{
    static const std::vector<API::Built> built = {
        API::cardList().build(),
        API::login("a@b.c", "secret12").build(),
        API::userInfo().build(),
        API::assetBalances("1,2").build(),
    };
    return built;
}

template <class T>
void checkModel(const APIOutcome& outcome, std::string_view input)
{
    const auto model = APIModel<T>::from(outcome);
    switch (outcome.kind) {
    case APIOutcome::Kind::raw:
        fuzz::check(model.asBytes() && *model.asBytes() == outcome.bytes, "a raw outcome gives its bytes", input);
        break;
    case APIOutcome::Kind::failure:
    case APIOutcome::Kind::signedOut:
    case APIOutcome::Kind::httpError:
        fuzz::check(model.isNothing(), "a failed outcome gives nothing", input);
        break;
    case APIOutcome::Kind::envelope:
        if (!outcome.envelope.success()) {
            fuzz::check(model.asJSON() != nullptr || (model.isNothing() && !outcome.envelope.data),
                        "a failure code gives its data unmapped", input);
        } else {
            fuzz::check(!model.isNothing() && model.asBytes() == nullptr && model.asJSON() == nullptr,
                        "a success gives a record, a list or the envelope", input);
        }
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::useScratchProcess();
    const auto input = fuzz::asText(data, size);
    if (size < 3) {
        return 0;
    }
    HTTPResponse response;
    response.statusCode = ((data[0] << 8) | data[1]) % 600;
    response.body = Data(data + 3, data + size);
    const unsigned choice = data[2];
    const auto& built = requests()[(choice >> 1) % requests().size()];

    const APIOutcome outcome = answerOutcome(response, built, (choice & 1) != 0);
    RunLoop::main().runUntilIdle();

    fuzz::check(outcome.httpStatus == response.statusCode, "the outcome keeps the HTTP status", input);
    auto parsed = Json::parse(input.substr(3));
    if (!parsed || !parsed->isObject()) {
        fuzz::check(outcome.kind == APIOutcome::Kind::raw && outcome.code == NSURLErrorBadServerResponse &&
                        outcome.bytes == response.body,
                    "a body that is no JSON object comes back raw", input);
    } else {
        fuzz::check(outcome.kind != APIOutcome::Kind::raw, "a JSON object is never raw", input);
    }
    if (outcome.kind == APIOutcome::Kind::envelope) {
        fuzz::check(outcome.code == outcome.envelope.code && outcome.msg == outcome.envelope.msg,
                    "an envelope's code and message are the outcome's", input);
    }
    if (outcome.kind == APIOutcome::Kind::signedOut) {
        fuzz::check(!UserManager::isLogin(), "a signed-out outcome leaves no sign-in", input);
    }

    switch ((choice >> 3) % 5) {
    case 0:
        checkModel<NoModel>(outcome, input);
        break;
    case 1:
        checkModel<CardModel>(outcome, input);
        break;
    case 2:
        checkModel<UserModel>(outcome, input);
        break;
    case 3:
        checkModel<AssetBalanceModel>(outcome, input);
        break;
    default:
        checkModel<LoginRegisterResponse>(outcome, input);
        break;
    }
    return 0;
}
