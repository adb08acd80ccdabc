#pragma once
// Images from drawing code and from views, as the platform's image renderer and image
// contexts; and PNG files from images.
//
//     auto badge = graphics::renderImage({40, 40}, 0, [](CGContext& cg) {
//         cg.fill(CGPath::ellipse({0, 0, 40, 40}), UIColor::red());
//     });
//     auto shot = graphics::renderView(*screen);            // at the device's scale
//     graphics::writePNG(*shot, "/tmp/screen.png");
//
// A scale of 0 (or less) means the device's screen scale (DeviceProfile::current().scale).
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <filesystem>
#include <functional>
#include <memory>

class BitmapContext;
class CALayer;
class UIView;

namespace graphics {

// An image of size points at `scale`, transparent where `draw` draws nothing.
std::shared_ptr<UIImage> renderImage(CGSize size, double scale, const std::function<void(CGContext&)>& draw);
// The view and its subviews as they look now, bounds size (UIView.asImage()).
std::shared_ptr<UIImage> renderView(const UIView& view, double scale = 0);
// The layer tree alone, bounds size (a layer drawn with render(in:) into an image).
std::shared_ptr<UIImage> renderLayerImage(CALayer& layer, double scale = 0);
// Draws the view and its subviews as they look now into `bitmap`, over what it holds, from the
// bounds' origin (the desktop window draws each frame so, into one bitmap it keeps).
void drawView(const UIView& view, BitmapContext& bitmap);
// Writes the image as a PNG file (whole, atomically); false when it cannot.
bool writePNG(const UIImage& image, const std::filesystem::path& path);

} // namespace graphics

// The image context stack of the platform: Begin makes a bitmap context current
// (UIGraphicsGetCurrentContext()), GetImage reads it, End drops it.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, double scale);
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();
