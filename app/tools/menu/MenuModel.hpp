#pragma once
// One row of the drop-down menu: an icon, a title and what a tap on it runs.
#include <functional>
#include <memory>
#include <string>

class UIImage;

struct MenuModel {
    std::shared_ptr<UIImage> image = {};
    std::string title = {};
    std::function<void()> block = {};
};
