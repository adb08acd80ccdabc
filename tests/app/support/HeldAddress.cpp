/*
 * Drives an address into the peer's hold by asking for a code, spending its five wrong tries,
 * moving the clock a minute and doing the same again. Each request is waited for before the next
 * is sent, and the first unexpected result code ends hold() with a message naming the step. The
 * clock is a counter shared with the sandbox, so time passes only when hold() adds to it.
 */
#include "tests/app/support/HeldAddress.hpp"

#include "app/network/API.hpp"
#include "app/network/CommonResponse.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/RawEnum.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <optional>
#include <utility>

namespace {

// Sends the request and waits for its answer's result code.
std::optional<std::int64_t> resultOf(const API& api)
{
    // Shared with the callback, so an answer that comes after the wait has given up still has
    // somewhere to write. An empty result means no answer in time; callers turn it into -1, which
    // matches no expected code.
    auto result = std::make_shared<std::optional<std::int64_t>>();
    api.apiRequest<CommonResponse>(
        [result](const APIModel<CommonResponse>&, std::int64_t code, const std::string&) { *result = code; });
    RunLoop::main().runUntil([result] { return result->has_value(); }, kRealTimeBound);
    return *result;
}

constexpr int kTriesPerCode = 5;  // a code is void after five wrong tries
constexpr int kCodes = 2;         // ten wrong tries hold the address for an hour
constexpr std::int64_t kMinute = 60'000;

} // namespace

HeldAddress::HeldAddress(devserver::Sandbox& sandbox, std::string dest, SendCodeType type)
    : sandbox_(sandbox), dest_(std::move(dest)), type_(type)
{
    // The closure holds its own reference to the counter, not to this object.
    sandbox_.setClockForTesting([now = now_] { return now->load(); });
}

HeldAddress::~HeldAddress()
{
    sandbox_.setClockForTesting(nullptr);
}

::testing::AssertionResult HeldAddress::answered(const std::string& what, std::int64_t code, std::int64_t expected)
{
    if (code == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << what << " for " << dest_ << " answered " << code << ", not " << expected;
}

::testing::AssertionResult HeldAddress::hold()
{
    const std::string channel(rawValue(type_));
    for (int round = 0; round < kCodes; ++round) {
        if (round > 0) {
            *now_ += kMinute; // a new code may be asked for
        }
        if (auto sent = answered("a code request", resultOf(API::vcodeSend(dest_, type_)).value_or(-1), 200); !sent) {
            return sent;
        }
        // Read after the send, since each round has its own code. The guess differs from it by
        // construction: "000000" normally, "000001" if the code is "000000".
        const std::string wrong = sandbox_.lastCode(dest_, channel) == "000000" ? "000001" : "000000";
        for (int tries = 0; tries < kTriesPerCode; ++tries) {
            if (auto refused = answered("a wrong code", resultOf(API::vcodeVerify(dest_, type_, wrong)).value_or(-1), 630);
                !refused) {
                return refused;
            }
        }
    }
    // The clock has moved once, by one minute, which is why the refusal speaks of 59 minutes and
    // not 60.
    return answered("a code request after ten wrong codes", resultOf(API::vcodeSend(dest_, type_)).value_or(-1), 631);
}

std::string HeldAddress::words(const std::string& language)
{
    return language == "zh-Hans" ? "该地址验证码错误次数过多，请 59 分钟后再试"
                                 : "Too many wrong codes for this address; try again in 59 minutes";
}
