#pragma once
// What an image view shows while its remote picture is on its way, handed to setImageUrl as the
// placeholder (the remote-image loader also keeps it when the picture never comes): a light grey
// shape of the picture to come, so the screen shown at once already has its pictures' places.
// Each is drawn once per process, at the device's scale.
//
//     setImageUrl(iconView, asset.icon, assetIconPlaceholder());
#include <memory>

class UIImage;

// A disc, 30 points across: an asset's round badge.
std::shared_ptr<UIImage> assetIconPlaceholder();
// A small card with rounded corners in a card face's proportions (327 : 175), 68 points wide: a
// card product's thumbnail.
std::shared_ptr<UIImage> cardThumbnailPlaceholder();
