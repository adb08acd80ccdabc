#include "platform/device/UIActivityViewController.hpp"

#include "platform/foundation/ProcessState.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <mutex>

namespace {

struct State {
    std::mutex mutex;
    std::vector<std::string> log;
};

State& state()
{
    static State* instance = [] {
        auto* s = new State;
        onResetProcessState([s] {
            std::lock_guard lock(s->mutex);
            s->log.clear();
        });
        return s;
    }();
    return *instance;
}

void record(std::string entry)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.log.push_back(std::move(entry));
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
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.log;
}

void UIActivityViewController::presentationWillBegin()
{
    UIViewController::presentationWillBegin();
    std::string entry = "present";
    for (const auto& item : activityItems_) {
        entry += " " + describe(item);
    }
    record(entry);
}

void UIActivityViewController::cancelForTesting()
{
    record("cancel");
    finish(std::nullopt, false);
}

void UIActivityViewController::performActivityForTesting(const UIActivityType& activityType)
{
    record("perform " + activityType);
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
