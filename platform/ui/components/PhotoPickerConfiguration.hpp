#pragma once
// The photo picker's process-wide settings (PhotoPreviewSheet.hpp): the most photos a user may
// choose, kept until the next change, and where the album's photos are. Forgotten by
// resetProcessState().
//
//     PhotoPickerConfiguration::shared().maxSelectCount = 1;
#include "platform/foundation/Object.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class UIImage;

class PhotoPickerConfiguration : public NSObject {
public:
    static PhotoPickerConfiguration& shared();

    int maxSelectCount = 9;
    // The album: the PNG and JPEG files of this folder (none: "Photos" in appDataFolder(), where
    // the photo library saves), by file name; files that do not decode are left out.
    std::optional<std::filesystem::path> albumFolder;

    std::filesystem::path resolvedAlbumFolder() const;
    std::vector<std::shared_ptr<UIImage>> albumImages() const;
};
