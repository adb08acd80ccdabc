#pragma once
// The response envelope: {"code", "msg", "data"}. `data` stays a raw JSON value; the request
// layer maps it into the caller's record type.
#include "platform/foundation/Json.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <optional>
#include <string>

struct CommonResponse {
    std::int64_t code = 200;
    std::string msg;
    std::optional<Json> data;

    bool success() const;
};
VORLIX_MAPPABLE(CommonResponse, code, msg, data)

// The envelope of an answer object. An envelope without a readable "code" counts as 200 only
// when the HTTP status is 2xx; otherwise it carries the HTTP status, so a proxy's error page
// in JSON is never taken for a success.
CommonResponse envelopeFromAnswer(const Json& object, int httpStatus);
