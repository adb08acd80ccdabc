/*
 * Loads each saved photo from its file and collects the texts decoded from it.
 */
#include "tests/journeys/SavedPhotoCodes.hpp"

#include "platform/device/PHPhotoLibrary.hpp"
#include "platform/graphics/testing/QRCodeFixtures.hpp"
#include "platform/ui/core/UIImage.hpp"

std::vector<std::vector<std::string>> savedPhotoCodes()
{
    std::vector<std::vector<std::string>> all;
    for (const auto& photo : PHPhotoLibrary::savedPhotos()) {
        const auto picture = UIImage::fromFile(photo);
        // An unreadable photo adds an empty list, keeping results aligned with photos.
        all.push_back(picture ? qr_fixtures::decodedTexts(*picture) : std::vector<std::string>{});
    }
    return all;
}
