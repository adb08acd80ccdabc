#pragma once
// UIImageView.setImageUrl: the remote picture at an address text, through the remote-image
// loader (RemoteImageLoader, platform/device) with its caches; a picture the app already has
// shows inside the call, and the placeholder (none by default) shows while one is on its way.
// No text: nothing happens and the view keeps its picture. Otherwise the text is read with
// URL::fromString and the loader is given that address, or none when the text is no URL; the
// loader then clears the view (see RemoteImageLoader.hpp for reuse in cells).
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UIImageView;

void setImageUrl(const std::shared_ptr<UIImageView>& imageView, const std::optional<std::string>& url,
                 const std::shared_ptr<UIImage>& placeholder = nullptr);
