#pragma once
// The network picker sheet pages of the popup gallery: three withdraw networks (the second
// marked), three deposit networks (the first marked) and seven withdraw networks with the last
// marked, so that the list has scrolled to it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BasePopupView;

// Each page's name ("network-sheet-<kind>") and the function that builds its sheet.
std::vector<std::pair<std::string, std::function<std::shared_ptr<BasePopupView>()>>> networkSheets();
