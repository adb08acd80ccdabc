#include "app/extensions/StringImage.hpp"

#include "platform/foundation/TextServices.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <vector>

std::shared_ptr<UIImage> base64ToImage(const std::string& text)
{
    auto url = URL::fromString(text);
    // Only the bytes the text carries itself: a page must not make the app read its files or
    // wait on a download.
    if (!url || !url->scheme() || lowercased(*url->scheme()) != "data") {
        return nullptr;
    }
    auto bytes = dataContentsOf(*url);
    return bytes ? UIImage::fromData(*bytes) : nullptr;
}

std::shared_ptr<UIImage> asUIImage(const std::string& name)
{
    if (auto image = UIImage::named(name)) {
        return image;
    }
    return make<UIImage>(0, 0, 1.0, std::vector<std::uint32_t>{});
}

std::shared_ptr<UIImageView> asImageView(const std::string& name)
{
    return make<UIImageView>(UIImage::named(name));
}
