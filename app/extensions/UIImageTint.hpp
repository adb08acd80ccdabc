#pragma once
// UIImage.imageWithTintColor(color:): the image's shape in one colour.
#include "platform/ui/core/UIColor.hpp"

#include <memory>

class UIImage;

// The colour wherever the image is opaque, weighted by its alpha (destination-in); transparent
// parts stay transparent. Drawn at scale 1: the same size in points, so a 2x or 3x picture comes
// back with fewer pixels.
std::shared_ptr<UIImage> imageWithTintColor(const UIImage& image, const UIColor& color);
