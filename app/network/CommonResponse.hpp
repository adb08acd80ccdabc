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

// The envelope of an answer object. Without a readable "code" it counts as 200 when the HTTP
// status is 2xx; a non-2xx answer without one is not the server's envelope (a gateway's or a
// proxy's JSON page) and gives nothing: its status must never be taken for a result code.
std::optional<CommonResponse> envelopeFromAnswer(const Json& object, int httpStatus);
// The same, taking "data" from the answer rather than copying it (it is most of the answer).
std::optional<CommonResponse> envelopeFromAnswer(Json&& object, int httpStatus);
