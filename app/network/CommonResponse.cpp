#include "app/network/CommonResponse.hpp"

#include "app/network/CommonResponseCode.hpp"

#include <utility>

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

std::optional<CommonResponse> envelopeFromAnswer(const Json& object, int httpStatus)
{
    const bool is2xx = httpStatus >= 200 && httpStatus < 300;
    if (!is2xx && !fromJSON<CodeField>(object).code) {
        return std::nullopt;
    }
    return fromJSON<CommonResponse>(object);
}

std::optional<CommonResponse> envelopeFromAnswer(Json&& object, int httpStatus)
{
    // A null "data" maps to none, so only a value is taken; the rest maps as it is.
    std::optional<Json> data;
    if (Json* found = object.find("data"); found && !found->isNull()) {
        data = std::move(*found);
        *found = Json();
    }
    auto envelope = envelopeFromAnswer(std::as_const(object), httpStatus);
    if (envelope) {
        envelope->data = std::move(data);
    }
    return envelope;
}
