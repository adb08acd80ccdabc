#pragma once
// The system share sheet: a sheet at the bottom of the screen over a dimmed backdrop, as a phone
// draws one. At its top what is shared: the first picture as a thumbnail beside the first text
// (else the address), with the address under it. Under that a row of actions: Copy (the texts
// and addresses, one a line, onto the general pasteboard; offered when there is one) and Save
// Image (every picture into the photo library, PHPhotoLibrary; offered when there is one). Cancel
// apart at the bottom. The texts follow the device's first preferred language (English, or
// Chinese for "zh…").
//
//     auto sheet = make<UIActivityViewController>(std::vector<UIActivityItem>{text, image});
//     sheet->completionWithItemsHandler = [](auto, bool, const auto&, const auto&) {};
//     screen->present(sheet, true);
//
// Endings, each once per showing; the sheet closes first and the handler runs after:
// - Cancel, a tap on the backdrop (the desktop's Escape is such a tap) or cancelForTesting():
//   (nothing, false);
// - Copy: (CopyToPasteboard, true), once the texts are on the pasteboard;
// - Save Image: (SaveToCameraRoll, true) once the library has saved them, or
//   (SaveToCameraRoll, false, error) when it refused (the sheet has gone by then; the answer
//   comes back to the main queue);
// - performActivityForTesting(type), an activity of another app that completes: (type, true).
//
// There are no other apps to share with here; the app adds no activities of its own, so the
// sheet takes none. The log is forgotten by resetProcessState().
#include "platform/foundation/NSError.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class UIImage;

using UIActivityItem = std::variant<std::string, URL, std::shared_ptr<UIImage>>;
// The platform's activity names ("com.apple.UIKit.activity.CopyToPasteboard").
using UIActivityType = std::string;

class UIActivityViewController : public PopupPresentationController {
public:
    using CompletionWithItemsHandler = std::function<void(const std::optional<UIActivityType>& activityType, bool completed,
                                                          const std::vector<UIActivityItem>& returnedItems,
                                                          const std::optional<NSError>& error)>;

    static constexpr const char* activityTypeCopyToPasteboard = "com.apple.UIKit.activity.CopyToPasteboard";
    static constexpr const char* activityTypeSaveToCameraRoll = "com.apple.UIKit.activity.SaveToCameraRoll";

    explicit UIActivityViewController(std::vector<UIActivityItem> activityItems);
    ~UIActivityViewController() override;

    const std::vector<UIActivityItem>& activityItems() const { return activityItems_; }
    CompletionWithItemsHandler completionWithItemsHandler;

    // One entry per presentation and per ending since the last reset, oldest first:
    // "present text:Hi url:https://a.example image:200x200", "cancel",
    // "perform com.apple.UIKit.activity.Mail".
    static std::vector<std::string> callLog();

    // Test hooks: the person closes the sheet, or picks an activity that completes.
    void cancelForTesting();
    void performActivityForTesting(const UIActivityType& activityType);

protected:
    void initialize() override;
    void presentationWillBegin() override;
    void backdropTapped() override;

private:
    class SheetView;

    void cancel();
    void copyItems();
    void saveImages();
    // Closes the sheet, then tells the handler; a second ending of one showing does nothing.
    void finish(std::optional<UIActivityType> activityType, bool completed);

    std::vector<UIActivityItem> activityItems_;
    std::shared_ptr<SheetView> sheet_;
    bool ending_ = false;
};
