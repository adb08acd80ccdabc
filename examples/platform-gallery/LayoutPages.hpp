#pragma once
// The gallery's pages laid out by constraints: a form of rows, a card of title/value pairs that
// takes its height from its content, and a self-sizing popup presented in a window.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class UIView;

namespace gallery {

using Page = std::pair<std::string, std::function<std::shared_ptr<UIView>()>>;

// "layout-form", "layout-card", "layout-popup".
std::vector<Page> layoutPages();

} // namespace gallery
