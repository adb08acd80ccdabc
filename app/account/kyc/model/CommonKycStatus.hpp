#pragma once
// The identity-verification states the server reports, with the text and colour the profile
// shows for each. A text outside the four gives no case here; KycStatusModel::kyc_status()
// reads such a text as unsumbitted.
#include "platform/foundation/RawEnum.hpp"

#include <string>
#include <string_view>

class UIColor;

// The case names are the app's own, spelling included.
enum class CommonKycStatus {
    unsumbitted,
    review,
    approved,
    rejected,
};

template <>
struct RawValues<CommonKycStatus> {
    static constexpr std::pair<CommonKycStatus, std::string_view> table[] = {
        {CommonKycStatus::unsumbitted, "UNSUBMITTED"},
        {CommonKycStatus::review, "PENDING_REVIEW"},
        {CommonKycStatus::approved, "APPROVED"},
        {CommonKycStatus::rejected, "REJECTED"},
    };
};

// "Unsubmitted", "Reviewing", "Approved", "Rejected", in the app's language at each call.
std::string desc(CommonKycStatus status);
// Green when approved, red when rejected, the secondary-text grey otherwise.
const UIColor& color(CommonKycStatus status);
