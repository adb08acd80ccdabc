#pragma once
// How a container controller (navigation, tab bar) takes a new list of child screens: the list
// it keeps and what that adds to and removes from the current one. Used by the containers only.
#include <memory>
#include <vector>

class UIViewController;

using ControllerList = std::vector<std::shared_ptr<UIViewController>>;

bool holds(const ControllerList& list, const std::shared_ptr<UIViewController>& screen);

struct ChildListChange {
    ControllerList next;    // the requested list without nulls, the container itself and repeats
    ControllerList added;   // in `next`, not in the current list
    ControllerList removed; // in the current list, not in `next`
};

ChildListChange childListChange(const ControllerList& current, const ControllerList& requested,
                                const UIViewController* container);
