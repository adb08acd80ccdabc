/*
 * Sends a picture to the photo library or to the server, and brings each outcome back to the main
 * queue or the request's callback. Saving ends in a toast, for which the current screen is looked
 * up only once the result is in. Uploading fixes the screen at the start, encodes the picture,
 * then reduces the server's answer to one address or nothing through uploadedAddress. The calls
 * share no state: all that a pending request needs travels in its lambda captures.
 */
#include "app/extensions/CommonImageTransfer.hpp"

#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "platform/device/PHPhotoLibrary.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIImage.hpp"

namespace {

void toastOnCurrentScreen(const std::string& text)
{
    if (auto screen = Common::currentViewController()) {
        showToast(screen->view(), text);
    }
}

// The first address of a successful upload's answer: `data` must be a non-empty list of texts.
std::optional<std::string> uploadedAddress(const APIModel<CommonResponse>& model, std::int64_t code)
{
    const CommonResponse* envelope = model.asEnvelope();
    // These three tests run in order, so `data` is read only when an envelope exists and the code
    // counts as success.
    if (!Common::isSuccess(code) || !envelope || !envelope->data) {
        return std::nullopt;
    }
    const Json::Array* list = envelope->data->asArray();
    if (!list || list->empty()) {
        return std::nullopt;
    }
    // One element that is not a text rejects the whole list: ["a", 3] gives nothing, although its
    // first entry could be used. After the loop the front element is known to be a string, which
    // the dereference below relies on.
    for (const Json& element : *list) {
        if (!element.isString()) {
            return std::nullopt;
        }
    }
    return *list->front().asString();
}

} // namespace

namespace Common {

void saveImage(const std::shared_ptr<UIImage>& image)
{
    // A null picture stops here, so the change block below never holds one.
    if (!image) {
        return;
    }
    PHPhotoLibrary::shared().performChanges(
        [image] { PHAssetChangeRequest::creationRequestForAsset(image); },
        [](bool success, const std::optional<NSError>& error) {
            // On the library's queue: the screen is looked up on main, when the toast shows.
            std::string text = success ? RS::msg_Successful() : error ? error->localizedDescription() : RS::failed();
            DispatchQueue::main().async([text = std::move(text)] { toastOnCurrentScreen(text); });
        });
}

void uploadImage(const std::shared_ptr<UIImage>& image, CommonImageUploadType type, bool showsLoading,
                 UploadImageCompletion completion)
{
    // An empty completion is tolerated here once, so neither path below has to test it. The early
    // exit and the request callback each capture a copy, and a call takes just one of those paths.
    auto finish = [completion = std::move(completion)](const std::optional<std::string>& address) {
        if (completion) {
            completion(address);
        }
    };
    auto screen = currentViewController();
    // A missing picture and one that fails to encode both end up as an empty optional, so a single
    // test covers them.
    std::optional<Data> jpeg = image ? image->jpegData(0.7) : std::nullopt;
    if (!screen || !jpeg) {
        // Nothing is sent, but the caller (an upload slot waiting with its spinner) still hears.
        DispatchQueue::main().async([finish] { finish(std::nullopt); });
        return;
    }
    // A weak reference, so that a pending request does not keep the view of a closed screen alive.
    // If the view is gone when the answer comes, lock() yields a null pointer.
    std::weak_ptr<UIView> loadingView;
    if (showsLoading) {
        showLoading(screen->view());
        loadingView = screen->view();
    }
    API::upload(std::move(*jpeg), type, [](double) {})
        .apiRequest<CommonResponse>(
            [finish, loadingView, showsLoading](const APIModel<CommonResponse>& model, std::int64_t code,
                                                const std::string&) {
                // The indicator goes first, so the completion already finds the screen without it.
                if (showsLoading) {
                    hideLoading(loadingView.lock());
                }
                finish(uploadedAddress(model, code));
            });
}

void uploadImage(const std::shared_ptr<UIImage>& image, CommonImageUploadType type, UploadImageCompletion completion)
{
    uploadImage(image, type, true, std::move(completion));
}

} // namespace Common
