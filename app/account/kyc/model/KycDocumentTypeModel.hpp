#pragma once
// One kind of identity document the server accepts: the name the document-type sheet shows and
// the key the submission sends (for example "PASSPORT"). A missing key leaves the text empty.
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct KycDocumentTypeModel {
    std::string name;
    std::string type;
};
VORLIX_MAPPABLE(KycDocumentTypeModel, name, type)
