#pragma once
// The process-wide first-in-first-out queue of popups: the first popup is the one on screen,
// the others wait in arrival order (no priority, no de-duplication, no limit). Only
// BasePopupView uses it. Each request logs the queue as it found it (the popups' class
// names). A forced popup that never closes blocks the popups behind it, on purpose.
#include "platform/foundation/Object.hpp"

#include <memory>
#include <vector>

class BasePopupView;

class BasePopupViewGroup : public NSObject {
public:
    static BasePopupViewGroup& shared();

    // Enqueues the popup and presents it at once when the queue was empty.
    static void add(const std::shared_ptr<BasePopupView>& view);
    // Drops a popup that has hidden (every entry of it) and, when it was the one on screen,
    // presents the next. A popup that is not in the queue changes nothing.
    static void remove(const std::shared_ptr<BasePopupView>& view);

    const std::vector<std::shared_ptr<BasePopupView>>& views() const { return views_; }

private:
    // Presents the head of the queue; a popup that cannot be presented leaves the queue (with
    // an error line), so it never blocks the popups behind it.
    void showHead();

    std::vector<std::shared_ptr<BasePopupView>> views_;
};
