#include "platform/device/UIActivityViewController.hpp"

#include "platform/device/internal/StandInState.hpp"
#include "platform/ui/core/UIImage.hpp"

namespace {

struct UIActivityViewControllerFields {
    static constexpr const char* service = "UIActivityViewController";
    std::vector<std::string> log;
};

using UIActivityViewControllerState = StandInState<UIActivityViewControllerFields>;

UIActivityViewControllerState& uiActivityViewControllerState()
{
    return UIActivityViewControllerState::shared();
}

std::string describe(const UIActivityItem& item)
{
    if (auto* text = std::get_if<std::string>(&item)) {
        return "text:" + *text;
    }
    if (auto* url = std::get_if<URL>(&item)) {
        return "url:" + url->absoluteString();
    }
    const auto& image = std::get<std::shared_ptr<UIImage>>(item);
    if (!image) {
        return "image:none";
    }
    return "image:" + std::to_string(image->pixelWidth()) + "x" + std::to_string(image->pixelHeight());
}

} // namespace

std::vector<std::string> UIActivityViewController::callLog()
{
    return uiActivityViewControllerState().callLog();
}

void UIActivityViewController::presentationWillBegin()
{
    UIViewController::presentationWillBegin();
    std::string entry = "present";
    for (const auto& item : activityItems_) {
        entry += " " + describe(item);
    }
    uiActivityViewControllerState().record(entry);
}

void UIActivityViewController::cancelForTesting()
{
    uiActivityViewControllerState().record("cancel");
    finish(std::nullopt, false);
}

void UIActivityViewController::performActivityForTesting(const UIActivityType& activityType)
{
    uiActivityViewControllerState().record("perform " + activityType);
    finish(activityType, true);
}

void UIActivityViewController::finish(std::optional<UIActivityType> activityType, bool completed)
{
    auto self = sharedOf(this); // the dismissal may let go of the sheet
    auto handler = completionWithItemsHandler;
    dismiss(true, [handler, activityType = std::move(activityType), completed] {
        if (handler) {
            handler(activityType, completed, {}, std::nullopt);
        }
    });
}
