#pragma once
// Small parts the gallery's page files build with.
#include "platform/ui/controls/UILabel.hpp"

#include <memory>
#include <string>

namespace gallery {

// A label of `lines` lines (0: as many as it needs) added to `parent`, frame left to the caller.
std::shared_ptr<UILabel> text(UIView& parent, const std::string& value, UIFont font, const UIColor& color, int lines = 1);

// Keeps `object` as long as `owner` lives (delegates and data sources are held weakly by their
// views).
void keepWith(UIView& owner, std::shared_ptr<void> object);

} // namespace gallery
