/*
 * Passes an optional address text on to the shared image loader.
 */
#include "app/extensions/UIImageViewRemoteImage.hpp"

#include "platform/foundation/URL.hpp"
#include "platform/web/RemoteImageLoader.hpp"

void setImageUrl(const std::shared_ptr<UIImageView>& imageView, const std::optional<std::string>& url,
                 const std::shared_ptr<UIImage>& placeholder)
{
    // An empty string still counts as a text, so it goes on to be parsed.
    if (!url || !imageView) {
        return;
    }
    RemoteImageLoader::shared().setImage(imageView, URL::fromString(*url), placeholder);
}
