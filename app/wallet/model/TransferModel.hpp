#pragma once
// A payee: another user money can be sent to. The answer of the payee look-up, an entry of the
// recent payees, and what the transfer screens show and send to. `userId` is read from "userId",
// else from "id" (an answer with both takes "userId"; one with neither leaves 0); it is a
// signed 64-bit number read from its exact digits. Copied by value; no holder changes it.
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>

struct TransferModel {
    std::string email;
    std::string nickname;
    std::string profilePhoto; // address of the payee's picture
    std::int64_t userId = 0;
    std::string mobile;
};
VORLIX_MAPPABLE(TransferModel, email, nickname, profilePhoto, userId, mobile)
VORLIX_MAPPING_ALIASES(TransferModel, (userId, "id"))
