#pragma once
// Images named by text: the app's image resources, and pictures sent by web pages.
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UIImageView;

// String.base64ToImage(): the picture of a "data:" URL (its Base64 or percent-encoded bytes,
// PNG or JPEG). The text comes from web pages, so nothing else is read: text that is no URL,
// any other scheme ("file:", "http:"...), and bytes that are no picture give nothing.
std::shared_ptr<UIImage> base64ToImage(const std::string& text);

// String.asUIImage(): the app's image of that name, or an empty image (no pixels).
std::shared_ptr<UIImage> asUIImage(const std::string& name);
// String.asImageView(): an image view showing the app's image of that name, sized to it; an
// empty image view when there is none.
std::shared_ptr<UIImageView> asImageView(const std::string& name);
