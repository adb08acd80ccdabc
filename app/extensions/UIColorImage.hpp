#pragma once
// UIColor.asImage: a plain-colour image that stretches to fill a button's or a bar's
// background at any size.
#include "platform/ui/core/UIColor.hpp"

#include <memory>

class UIImage;

// 10 x 10 points at the screen's scale, resizable (caps of 2.5 points, stretched).
std::shared_ptr<UIImage> asImage(const UIColor& color);
