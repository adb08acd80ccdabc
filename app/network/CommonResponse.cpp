#include "app/network/CommonResponse.hpp"

#include "app/network/CommonResponseCode.hpp"

namespace {
// Whether an answer carries a readable "code" at all.
struct CodeField {
    std::optional<std::int64_t> code;
};
VORLIX_MAPPABLE(CodeField, code)
} // namespace

bool CommonResponse::success() const
{
    return code == rawValue(CommonResponseCode::success);
}

CommonResponse envelopeFromAnswer(const Json& object, int httpStatus)
{
    CommonResponse envelope = fromJSON<CommonResponse>(object);
    bool is2xx = httpStatus >= 200 && httpStatus < 300;
    if (!is2xx && !fromJSON<CodeField>(object).code) {
        envelope.code = httpStatus;
    }
    return envelope;
}
