#pragma once
// The confirm dialog a page asks for with "showDialog": title and message, the two button
// titles (empty: "Confirm" and "Cancel") and the page functions each button calls (empty: none).
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct BridgeDialogModel {
    std::string title = {};
    std::string desc = {};
    std::string positiveStr = {};
    std::string negativeStr = {};
    std::string positiveCallback = {};
    std::string negativeCallback = {};
};
VORLIX_MAPPABLE(BridgeDialogModel, title, desc, positiveStr, negativeStr, positiveCallback, negativeCallback)
