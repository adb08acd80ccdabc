/*
 * Hands the view to the graphics renderer and returns its picture.
 */
#include "app/extensions/UIViewImage.hpp"

#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIView.hpp"

std::shared_ptr<UIImage> asImage(const UIView& view)
{
    return graphics::renderView(view);
}
