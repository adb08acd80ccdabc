/*
 * Tints an image by filling its rectangle with the colour and then masking that fill with the
 * image's alpha.
 */
#include "app/extensions/UIImageTint.hpp"

#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIImage.hpp"

std::shared_ptr<UIImage> imageWithTintColor(const UIImage& image, const UIColor& color)
{
    const CGRect rect{{0, 0}, image.size()};
    return graphics::renderImage(rect.size, 1, [&](CGContext& context) {
        context.fillRect(rect, color);
        // Set after the fill, so that the image drawn next only masks it and adds none of its own
        // colours.
        context.setBlendMode(CGBlendMode::destinationIn);
        context.drawImage(image, rect);
    });
}
