/*
 * Picks the view that carries the page-load overlay and forwards to the global functions of the
 * same names. Showing and dismissing each resolve the view anew, so without an explicit view a
 * dismiss after a change of screen addresses the new screen, not the one that got the overlay.
 */
#include "app/extensions/CommonPageLoad.hpp"

#include "app/extensions/CommonNavigation.hpp"
#include "app/network/CommonResponseCode.hpp"
#include "app/tools/PageLoadView.hpp"
#include "platform/foundation/NumericReadings.hpp"
#include "platform/ui/controllers/UIViewController.hpp"

namespace {

// A given view wins; the current screen is searched for only when it is null.
std::shared_ptr<UIView> target(const std::shared_ptr<UIView>& in)
{
    if (in) {
        return in;
    }
    auto current = Common::currentViewController();
    return current ? current->view() : nullptr;
}

} // namespace

void Common::s_show(const std::shared_ptr<UIView>& in, const PageLoadConfig& config, const UIColor& backgroundColor,
                    const std::function<void(PageLoadView&)>& configHandler)
{
    if (auto view = target(in)) {
        ::s_show(*view, config, backgroundColor, configHandler);
    }
}

void Common::s_dismiss(const std::shared_ptr<UIView>& in, const std::optional<std::string>& code)
{
    auto view = target(in);
    if (!view) {
        return;
    }
    // A code of "500" turns the dismissal into an error overlay, while an absent code skips the
    // comparison and dismisses.
    if (code && integerValue(*code) != rawValue(CommonResponseCode::success)) {
        ::s_show(*view, PageLoadConfig::netError());
        // Without this return the error overlay just shown would be dismissed again below.
        return;
    }
    ::s_dismiss(*view);
}
