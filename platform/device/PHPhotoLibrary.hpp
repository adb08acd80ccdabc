#pragma once
// The photo library. Here it is a folder of PNG files, `appDataFolder() / "Photos"` unless
// configured otherwise; each picture is written whole (writeFileAtomically) under the next free
// name "IMG_0001.png", "IMG_0002.png"...
//
//     PHPhotoLibrary::shared().performChanges(
//         [image] { PHAssetChangeRequest::creationRequestForAsset(image); },
//         [](bool success, const std::optional<NSError>& error) { /* on a background thread */ });
//
// A change runs on DispatchQueue::global(): its block, then the writes, then the completion,
// all on that thread (tests make the queue manual and run it). The pictures of one change are
// saved all or none. Access is granted unless a test sets another status; a status that is
// not yet determined is granted at the first change, as a person answering the system's
// prompt would. Test settings and the log are forgotten by resetProcessState().
#include "platform/foundation/NSError.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIImage;

enum class PHAuthorizationStatus { notDetermined, restricted, denied, authorized, limited };

inline constexpr const char* PHPhotosErrorDomain = "PHPhotosErrorDomain";
inline constexpr std::int64_t PHPhotosErrorAccessUserDenied = 3311;

class PHAssetChangeRequest {
public:
    // Adds the picture to the library within the change being performed. Outside a change
    // block it adds nothing (one log line).
    static void creationRequestForAsset(const std::shared_ptr<UIImage>& image);
};

class PHPhotoLibrary {
public:
    using Completion = std::function<void(bool success, const std::optional<NSError>& error)>;

    static PHPhotoLibrary& shared();

    static PHAuthorizationStatus authorizationStatus();

    // Runs the change block and saves what it asked for; one completion, on the global queue:
    // (true, none) when saved; (false, error) when access is denied or the files cannot be
    // written; a scripted failure as scripted.
    void performChanges(std::function<void()> changes, Completion completion);
    // Changes asked for whose completion has not yet returned (what a completion hands to the
    // main queue is queued by then): the app is not idle while one is under way.
    static std::size_t changesInFlight();

    // Where the pictures go; setLibraryFolder replaces the default until the next reset.
    static std::filesystem::path libraryFolder();
    static void setLibraryFolder(std::filesystem::path folder);
    // The pictures in the library folder, in the order they were saved.
    static std::vector<std::filesystem::path> savedPhotos();

    // Each change since the last reset, oldest first: "performChanges 1 -> IMG_0001.png",
    // "performChanges 1 -> denied", "performChanges 1 -> failed".
    static std::vector<std::string> callLog();

    // Test hooks.
    static void setAuthorizationStatusForTesting(PHAuthorizationStatus status);
    // The next change fails with this error, or with none at all (as the platform sometimes
    // reports a failure); nothing is saved.
    static void failNextChangeForTesting(std::optional<NSError> error);

private:
    PHPhotoLibrary() = default;
};
