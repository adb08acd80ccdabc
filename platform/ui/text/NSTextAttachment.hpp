#pragma once
// An inline object in attributed text (an icon before a word). It stands in the text as one
// object-replacement character (U+FFFC) and takes its bounds' width in the line; bounds are
// relative to the baseline, y up: (0, -2, 14, 14) sits 2 points below the baseline. The image,
// when there is one, is drawn scaled into the bounds.
#include "platform/ui/core/Geometry.hpp"

#include <memory>

class UIImage;

struct NSTextAttachment {
    std::shared_ptr<UIImage> image = nullptr;
    CGRect bounds = {};

    // Same image object and same bounds.
    bool operator==(const NSTextAttachment&) const = default;
};
