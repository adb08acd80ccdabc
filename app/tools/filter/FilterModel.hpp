#pragma once
// One chip of the chip filter: its label, the caller's key for it, and whether it is drawn
// selected.
#include <string>

struct FilterModel {
    std::string text = {};
    std::string id = {};
    bool selectFlag = false;
};
