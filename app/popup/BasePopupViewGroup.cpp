/*
 * Keeps one process-wide queue of popups, with its head on screen. A popup added to an empty queue
 * is presented at once; a later one waits until remove takes out the head and showHead presents
 * its successor. The static calls work on the views_ of the one shared object, so a popup that
 * closes without being removed keeps the ones behind it waiting.
 */
#include "app/popup/BasePopupViewGroup.hpp"

#include "app/extensions/CommonLog.hpp"
#include "app/popup/BasePopupView.hpp"
#include "platform/foundation/ClassName.hpp"
#include "platform/foundation/ProcessState.hpp"

#include <algorithm>
#include <string>

namespace {

ProcessGlobal<BasePopupViewGroup>& group()
{
    static ProcessGlobal<BasePopupViewGroup> global([] { return make<BasePopupViewGroup>(); });
    return global;
}

std::vector<std::string> classNames(const std::vector<std::shared_ptr<BasePopupView>>& views)
{
    std::vector<std::string> names;
    for (const auto& view : views) {
        names.push_back(moduleQualifiedClassName(*view));
    }
    return names;
}

void logNotPresented(const BasePopupView& view)
{
    Common::LOG(LogLevel::error, "popup not presented", moduleQualifiedClassName(view));
}

} // namespace

BasePopupViewGroup& BasePopupViewGroup::shared()
{
    return group().get();
}

void BasePopupViewGroup::add(const std::shared_ptr<BasePopupView>& view)
{
    auto& self = shared();
    Common::LOG(LogLevel::info, classNames(self.views_));
    // Presented before it is stored, so a popup that cannot be shown never becomes the head of the
    // queue.
    if (self.views_.empty() && !view->show()) {
        logNotPresented(*view);
        return;
    }
    self.views_.push_back(view);
}

void BasePopupViewGroup::remove(const std::shared_ptr<BasePopupView>& view)
{
    auto& self = shared();
    if (self.views_.empty() || std::find(self.views_.begin(), self.views_.end(), view) == self.views_.end()) {
        return; // never presents the head a second time
    }
    // Read before the erase: afterwards front() is another popup, or the queue is empty and
    // front() is undefined.
    bool wasHead = self.views_.front() == view;
    std::erase(self.views_, view);
    if (wasHead) {
        self.showHead();
    }
}

void BasePopupViewGroup::showHead()
{
    while (!views_.empty()) {
        auto head = views_.front();
        if (head->show()) {
            return;
        }
        logNotPresented(*head);
        views_.erase(views_.begin());
    }
}
