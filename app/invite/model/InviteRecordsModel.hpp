#pragma once
// One invitee of the signed-in user: avatar address, name, sign-up time (milliseconds since 1970
// as text), the reward earned from it (decimal text, empty while there is none) and the
// invitation's progress. After mapping, u_complete_status reads completeStatus exactly (letter
// case included); any other text is InviteStatus::none.
#include "platform/foundation/JsonMapping.hpp"
#include "platform/foundation/RawEnum.hpp"

#include <cstdint>
#include <string>
#include <string_view>

enum class InviteStatus { none, registered, opened, success, failure };

template <>
struct RawValues<InviteStatus> {
    static constexpr std::pair<InviteStatus, std::string_view> table[] = {
        {InviteStatus::none, ""},
        {InviteStatus::registered, "REGISTERED"},
        {InviteStatus::opened, "OPENED"},
        {InviteStatus::success, "SUCCESS"},
        {InviteStatus::failure, "FAILURE"},
    };
};

// The status's name in the current language; empty for none.
std::string desc(InviteStatus status);

struct InviteRecordsModel {
    std::string avatar;
    std::string completeStatus;
    std::string name;
    std::string profit;
    std::string time;
    std::int64_t userId = 0;
    InviteStatus u_complete_status = InviteStatus::none; // derived, never read from the answer

    void didFinishMapping();
};
VORLIX_MAPPABLE(InviteRecordsModel, avatar, completeStatus, name, profit, time, userId)
