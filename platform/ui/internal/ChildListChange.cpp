/*
 * Builds a container's next child list from a requested one and compares it with the current list
 * by pointer identity, leaving both inputs as they are.
 */
#include "platform/ui/internal/ChildListChange.hpp"

#include <algorithm>

bool holds(const ControllerList& list, const std::shared_ptr<UIViewController>& screen)
{
    return std::find(list.begin(), list.end(), screen) != list.end();
}

ChildListChange childListChange(const ControllerList& current, const ControllerList& requested,
                                const UIViewController* container)
{
    ChildListChange change;
    for (const auto& screen : requested) {
        // The check against screens already kept makes the first of a repeat win: A, null, B, A
        // becomes A, B.
        if (screen && screen.get() != container && !holds(change.next, screen)) {
            change.next.push_back(screen);
        }
    }
    for (const auto& screen : change.next) {
        if (!holds(current, screen)) {
            change.added.push_back(screen);
        }
    }
    for (const auto& screen : current) {
        if (!holds(change.next, screen)) {
            change.removed.push_back(screen);
        }
    }
    return change;
}
