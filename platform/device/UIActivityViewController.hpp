#pragma once
// The system share sheet: a screen presented over the app with the items to share (texts,
// addresses, pictures), in the order given. There are no other apps to share with here: the
// sheet records each presentation, and a test plays the person's part with cancelForTesting()
// or performActivityForTesting(type). Either closes the sheet and then calls
// completionWithItemsHandler, as the platform does.
//
//     auto sheet = make<UIActivityViewController>(std::vector<UIActivityItem>{text, image});
//     sheet->completionWithItemsHandler = [](auto, bool, const auto&, const auto&) {};
//     screen->present(sheet, true);
//
// The app adds no activities of its own, so the sheet takes none. The log is forgotten by
// resetProcessState().
#include "platform/foundation/NSError.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/controllers/UIViewController.hpp"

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

class UIActivityViewController : public UIViewController {
public:
    using CompletionWithItemsHandler = std::function<void(const std::optional<UIActivityType>& activityType, bool completed,
                                                          const std::vector<UIActivityItem>& returnedItems,
                                                          const std::optional<NSError>& error)>;

    explicit UIActivityViewController(std::vector<UIActivityItem> activityItems) : activityItems_(std::move(activityItems)) {}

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
    void presentationWillBegin() override;

private:
    void finish(std::optional<UIActivityType> activityType, bool completed);

    std::vector<UIActivityItem> activityItems_;
};
