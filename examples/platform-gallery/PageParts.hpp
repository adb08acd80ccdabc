#pragma once
// Small parts the gallery's page files build with.
#include "platform/ui/controls/UILabel.hpp"

#include <memory>
#include <string>

namespace gallery {

// The colours the page files share: the page, text, secondary text, accent and hairlines.
inline const UIColor background = UIColor::fromRGB(0xF2F2F7);
inline const UIColor ink = UIColor::fromRGB(0x1C1C1E);
inline const UIColor grey = UIColor::fromWhite(0.45);
inline const UIColor accent = UIColor::fromRGB(0x2E6BE6);
inline const UIColor line = UIColor::fromRGB(0xE5E5EA);

// A label of `lines` lines (0: as many as it needs) added to `parent`, frame left to the caller.
std::shared_ptr<UILabel> text(UIView& parent, const std::string& value, UIFont font, const UIColor& color, int lines = 1);

// Keeps `object` as long as `owner` lives (delegates and data sources are held weakly by their
// views).
void keepWith(UIView& owner, std::shared_ptr<void> object);

} // namespace gallery
