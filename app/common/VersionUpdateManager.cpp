/*
 * Asks the server for its version record, compares it with the installed version and shows a
 * forced popup, an optional one, a toast or nothing. checkVerisonUpdate() sends the request and
 * hands the record to showUpdateAlert(), which decides through compareVerison() and leaves the
 * popup to showUpdateAlert_().
 */
#include "app/common/VersionUpdateManager.hpp"

#include "app/extensions/BundleVersion.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/network/API.hpp"
#include "app/resources/R.hpp"
#include "app/tools/VersionUpdateAlert.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/NumericReadings.hpp"
#include "platform/ui/controllers/UIViewController.hpp"

#include <algorithm>
#include <vector>

namespace {

// Split at every "."; empty components stay ("1..2" has three, "" has one).
std::vector<std::string> components(const std::string& version)
{
    std::vector<std::string> parts(1);
    for (char c : version) {
        if (c == '.') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

} // namespace

VersionUpdateManager& VersionUpdateManager::sharedManager()
{
    static VersionUpdateManager manager;
    return manager;
}

void VersionUpdateManager::checkVerisonUpdate(bool showNoneUpdateMessage) const
{
    auto screen = Common::currentViewController();
    if (!screen) {
        return;
    }
    // The same flag, captured below, decides whether the answer hides the indicator, so showing
    // and hiding stay paired.
    if (showNoneUpdateMessage) {
        showLoading(screen->view());
    }
    // The weak reference lets the screen go away while the request runs; the answer then finds
    // nothing to lock and ends.
    API::version().apiRequest<VersionModel>(
        [weak = std::weak_ptr<UIViewController>(screen), showNoneUpdateMessage](const APIModel<VersionModel>& model,
                                                                                std::int64_t, const std::string&) {
            auto screen = weak.lock();
            if (!screen) {
                return;
            }
            if (showNoneUpdateMessage) {
                hideLoading(screen->view());
            }
            if (const VersionModel* version = model.asRecord()) {
                sharedManager().showUpdateAlert(*version, showNoneUpdateMessage);
            }
        });
}

void VersionUpdateManager::showUpdateAlert(const VersionModel& model, bool showNoneUpdateMessage) const
{
    const std::string local = releaseVersionNumber(*Bundle::main()).value_or("0");
    // The minimum goes first because an app below it is usually below the current version too:
    // local 1.0 with minimum 1.2 and current 1.5 must be forced, not offered. An empty minVersion
    // counts as 0, so it does not force a local 1.0.
    if (compareVerison(local, model.minVersion)) {
        showUpdateAlert_(model, true);
    } else if (compareVerison(local, model.currentVersion)) {
        showUpdateAlert_(model, false);
    } else if (showNoneUpdateMessage) {
        Common::makeToastInWindow(RS::already_Latest_Version());
    }
}

bool VersionUpdateManager::compareVerison(const std::string& local, const std::string& newVersion)
{
    const auto localParts = components(local);
    const auto newParts = components(newVersion);
    const std::size_t count = std::max(localParts.size(), newParts.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::int64_t a = i < localParts.size() ? integerValue(localParts[i]) : 0;
        std::int64_t b = i < newParts.size() ? integerValue(newParts[i]) : 0;
        // The first differing component decides: 2.0 against 1.9.9 stops at 2 and 1 and is not
        // older.
        if (a != b) {
            return a < b;
        }
    }
    return false;
}

void VersionUpdateManager::showUpdateAlert_(const VersionModel& model, bool force) const
{
    auto alert = make<VersionUpdateAlert>(model, force);
    alert->showPopup(BasePopupView::Style::alert, nullptr, [force](PopupPresentationController& controller) {
        // Only a forced popup changes the setting; an optional one keeps the controller's own
        // value for backdrop taps.
        if (force) {
            controller.dismissesOnBackdropTap = false;
        }
    });
}
