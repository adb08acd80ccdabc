#pragma once
// The icon-and-title operation buttons of the wallet and card screens.
//
//     auto deposit = Common::createImageTextView(operation.icon, operation.title, {72, 80},
//                                                {.action = [weak = weakOf(this)] { ... }});
#include "platform/ui/core/Geometry.hpp"

#include <functional>
#include <memory>
#include <string>

class ImageTextView;
class UIButton;
class UIImage;

namespace Common {

// A custom button with a zero frame: the title in Color::text() and Roboto 14, the image, and a
// tap that runs the action (nothing without one).
std::shared_ptr<UIButton> createButton(const std::shared_ptr<UIImage>& image, const std::string& title,
                                       std::function<void()> action = {});

struct CreateImageTextViewOptions {
    // True: imageUrl names an image of the app (none: the image view stays empty); false: it is
    // the address of a remote picture (setImageUrl).
    bool local = false;
    // Runs on a tap anywhere on the view.
    std::function<void()> action = {};
};

// A 42 × 42 image above the title (8 apart; Color::text(), Roboto 14, at most two lines within
// buttonSize.width, centred, the font shrinking to fit); a transparent picture of buttonSize
// holds the image's place until the image is set.
std::shared_ptr<ImageTextView> createImageTextView(const std::string& imageUrl, const std::string& title,
                                                   CGSize buttonSize, CreateImageTextViewOptions options = {});

} // namespace Common
