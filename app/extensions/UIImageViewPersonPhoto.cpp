/*
 * Chooses between a remote load and the default avatar for a person's image view, by whether the
 * address is a web address.
 */
#include "app/extensions/UIImageViewPersonPhoto.hpp"

#include "app/resources/R.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/foundation/WebAddress.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/web/RemoteImageLoader.hpp"

void setPersonPhoto(const std::shared_ptr<UIImageView>& imageView, const std::string& address)
{
    if (!imageView) {
        return;
    }
    const auto url = URL::fromString(address);
    // Text that does not parse and a URL that is not a web address both take the avatar path
    // below.
    if (url && isWebAddress(*url)) {
        RemoteImageLoader::shared().setImage(imageView, url, RI::avatar());
        return;
    }
    RemoteImageLoader::shared().cancelLoad(*imageView); // a late photo must not cover the avatar
    imageView->setImage(RI::avatar());
}
