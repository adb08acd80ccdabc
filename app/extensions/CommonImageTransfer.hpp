#pragma once
// Pictures leaving the app: saved to the photo library, or uploaded to the server. Both report
// on the main thread; neither keeps state between calls.
//
//     Common::uploadImage(photo, CommonImageUploadType::identifier,
//                         [weak = weakOf(this)](const std::optional<std::string>& address) { ... });
#include "app/network/RequestEnums.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIImage;

namespace Common {

// Saves the picture to the photo library (PHPhotoLibrary; access is the platform's business)
// and tells the user with a toast on the screen on display when the result arrives: "Successful";
// a failure's description; "Failed" for a failure that comes without one. No picture: nothing
// happens. No screen on display at that moment: no toast.
void saveImage(const std::shared_ptr<UIImage>& image);

// The address of the stored picture, or nothing.
using UploadImageCompletion = std::function<void(const std::optional<std::string>& address)>;

// Uploads the picture as JPEG (quality 0.7) for the purpose `type` (API::upload), with the
// loading indicator on the view of the screen on display while it runs (showLoading; it is
// hidden from that view, whatever is on top by then). The completion runs exactly once, on the
// main queue: with the first address when the answer is a success whose `data` is a non-empty
// list of texts; with nothing otherwise, also when nothing could be sent (no screen on display,
// no picture, or a picture that does not encode), and then without a request or an indicator.
void uploadImage(const std::shared_ptr<UIImage>& image, CommonImageUploadType type, bool showLoading,
                 UploadImageCompletion completion);
void uploadImage(const std::shared_ptr<UIImage>& image, CommonImageUploadType type, UploadImageCompletion completion);

} // namespace Common
