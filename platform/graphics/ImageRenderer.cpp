/*
 * Draws code, layers and views into bitmaps and hands back images or PNG files. A view is drawn
 * through its layer, and a layer through renderImage with a drawing callback, while drawView uses
 * a bitmap the caller keeps. These make the bitmap's context current before drawing and pop it
 * afterwards. The UIGraphics functions do the same over a stack of bitmaps for each thread, so
 * Begin, GetImage and End must run on one thread.
 */
#include "platform/graphics/ImageRenderer.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/LayerRenderer.hpp"
#include "platform/ui/core/UIView.hpp"

#include <vector>

namespace graphics {
namespace {

double resolvedScale(double scale)
{
    return scale > 0 ? scale : DeviceProfile::current().scale;
}

// The layer tree with its bounds' origin at the context's origin.
void drawLayerFromOrigin(CALayer& layer, CGContext& context)
{
    // For bounds with origin (0, 100) the shift is (0, -100), so the layer's point (0, 100) lands
    // at the context's (0, 0).
    const CGRect bounds = layer.bounds();
    context.saveGState();
    context.translateBy(-bounds.minX(), -bounds.minY());
    renderLayer(layer, context);
    context.restoreGState();
}

} // namespace

std::shared_ptr<UIImage> renderImage(CGSize size, double scale, const std::function<void(CGContext&)>& draw)
{
    BitmapContext bitmap(size, resolvedScale(scale));
    UIGraphicsPushContext(&bitmap.context());
    if (draw) {
        draw(bitmap.context());
    }
    // The context belongs to the local bitmap, so it must stop being current before the bitmap
    // goes away.
    UIGraphicsPopContext();
    return bitmap.takeImage();
}

std::shared_ptr<UIImage> renderView(const UIView& view, double scale)
{
    return renderLayerImage(*view.layer(), scale);
}

std::shared_ptr<UIImage> renderLayerImage(CALayer& layer, double scale)
{
    return renderImage(layer.bounds().size, scale, [&](CGContext& context) { drawLayerFromOrigin(layer, context); });
}

void drawView(const UIView& view, BitmapContext& bitmap)
{
    UIGraphicsPushContext(&bitmap.context());
    drawLayerFromOrigin(*view.layer(), bitmap.context());
    UIGraphicsPopContext();
}

bool writePNG(const UIImage& image, const std::filesystem::path& path)
{
    auto png = image.pngData();
    return png && writeFileAtomically(path, *png, 0644);
}

} // namespace graphics

namespace {
// Each thread has its own stack of image contexts, as it has its own stack of current contexts.
thread_local std::vector<std::unique_ptr<BitmapContext>> imageContexts;
} // namespace

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, double scale)
{
    imageContexts.push_back(std::make_unique<BitmapContext>(size, scale > 0 ? scale : DeviceProfile::current().scale,
                                                            opaque));
    // The vector holds pointers, so its growth does not move the bitmap and the pushed address
    // stays valid.
    UIGraphicsPushContext(&imageContexts.back()->context());
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext()
{
    // Gives null when no image context is open, or when another context has since been made
    // current.
    if (imageContexts.empty() || UIGraphicsGetCurrentContext() != &imageContexts.back()->context()) {
        return nullptr;
    }
    return imageContexts.back()->makeImage();
}

void UIGraphicsEndImageContext()
{
    // An End without a matching Begin on this thread does nothing.
    if (imageContexts.empty()) {
        return;
    }
    if (UIGraphicsGetCurrentContext() == &imageContexts.back()->context()) {
        UIGraphicsPopContext();
    }
    imageContexts.pop_back();
}
