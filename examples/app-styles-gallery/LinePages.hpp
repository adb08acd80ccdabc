#pragma once
// Dashed lines (horizontal, vertical, a dashed outline) and the paging title bar with three
// titles and the second selected, in English and Chinese.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class UIView;

std::vector<std::pair<std::string, std::function<std::shared_ptr<UIView>()>>> linePages();
