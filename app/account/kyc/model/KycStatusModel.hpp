#pragma once
// The user's identity-verification status as the server reports it. A missing key leaves its
// text empty; the rejection reason is kept but shown nowhere.
#include "app/account/kyc/model/CommonKycStatus.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct KycStatusModel {
    std::string rejectReason;
    std::string status;

    // The case of `status` (computed on every read); an empty or unknown text, or one in
    // another letter case or with blanks around it, counts as not submitted.
    CommonKycStatus kyc_status() const
    {
        return fromRaw<CommonKycStatus>(status).value_or(CommonKycStatus::unsumbitted);
    }
};
VORLIX_MAPPABLE(KycStatusModel, rejectReason, status)
