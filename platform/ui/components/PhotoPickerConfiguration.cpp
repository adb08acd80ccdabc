/*
 * Works out which folder holds the album and reads its pictures from disk anew at each call,
 * keeping neither the paths nor the decoded images.
 */
#include "platform/ui/components/PhotoPickerConfiguration.hpp"

#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/TextServices.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <algorithm>
#include <system_error>

PhotoPickerConfiguration& PhotoPickerConfiguration::shared()
{
    static ProcessGlobal<PhotoPickerConfiguration> global([] { return make<PhotoPickerConfiguration>(); });
    return global.get();
}

std::filesystem::path PhotoPickerConfiguration::resolvedAlbumFolder() const
{
    return albumFolder ? *albumFolder : appDataFolder() / "Photos";
}

std::vector<std::shared_ptr<UIImage>> PhotoPickerConfiguration::albumImages() const
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code passed, a folder that is missing or can't be opened gives an empty range
    // instead of an exception, so the album is simply empty.
    for (const auto& entry : std::filesystem::directory_iterator(resolvedAlbumFolder(), error)) {
        std::string extension = lowercased(entry.path().extension().string());
        if (entry.is_regular_file(error) && (extension == ".png" || extension == ".jpg" || extension == ".jpeg")) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting keeps album positions repeatable. The order is by
    // characters, not numbers: "10.jpg" comes before "2.jpg".
    std::sort(files.begin(), files.end());
    std::vector<std::shared_ptr<UIImage>> images;
    for (const auto& file : files) {
        if (auto image = UIImage::fromFile(file)) {
            images.push_back(image);
        }
    }
    return images;
}
