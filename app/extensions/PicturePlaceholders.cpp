/*
 * Draws two grey placeholder shapes on first request and hands out the shared image afterwards.
 * Each ProcessGlobal holds its drawing function, so nothing is rendered until shared() asks for
 * it.
 */
#include "app/extensions/PicturePlaceholders.hpp"

#include "app/tools/Color.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/CGPath.hpp"

std::shared_ptr<UIImage> assetIconPlaceholder()
{
    static ProcessGlobal<UIImage> disc([] {
        return graphics::renderImage({30, 30}, 0, [](CGContext& context) {
            context.fill(CGPath::ellipse({0, 0, 30, 30}), Color::separator());
        });
    });
    return disc.shared();
}

std::shared_ptr<UIImage> cardThumbnailPlaceholder()
{
    static ProcessGlobal<UIImage> card([] {
        // The height follows from the width: 68 * 175 / 327 is about 36.39 points, kept fractional
        // by the floating-point 175.0.
        const CGSize size{68, 68 * 175.0 / 327};
        return graphics::renderImage(size, 0, [&](CGContext& context) {
            context.fill(CGPath::roundedRect({0, 0, size.width, size.height}, 4), Color::separator());
        });
    });
    return card.shared();
}
