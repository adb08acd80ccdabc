#pragma once
// A region's rules for the identity form: the youngest age allowed (the latest birthday the
// picker offers is today minus it) and whether the form asks for an address proof and a selfie
// holding the document. While the server has not answered, the form uses a new record.
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>

struct KycPageInfoModel {
    std::int64_t adultAge = 18;
    bool provideAddrProof = false;
    bool provideSelfieWithID = false;
};
VORLIX_MAPPABLE(KycPageInfoModel, adultAge, provideAddrProof, provideSelfieWithID)
