/*
 * Records what a window shows at each look() and later tells which of those objects are alive
 * though no longer shown. Both look() and survivors() go through walk(), so they agree on what
 * counts as shown. The records in watched_ are weak references keyed by address, and shared
 * pointers are held only while a walk or a check lasts.
 */
#include "tests/support/ui/ReleaseWatch.hpp"

#include "platform/foundation/ClassName.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardHost.hpp"

#include <algorithm>
#include <functional>
#include <set>

namespace {

// Calls `visit` on each screen and each view the window shows, the window excluded, and the
// keyboard area too: the system's keyboard lives as long as the process, and only the input
// and accessory views a screen gave it are the screen's.
void walk(const UIWindow& window, const std::function<void(const std::shared_ptr<const void>&, const std::type_info&)>& visit)
{
    const auto& keyboard = KeyboardHost::shared();
    std::function<void(const std::shared_ptr<UIView>&)> views = [&](const std::shared_ptr<UIView>& view) {
        if (view == keyboard.containerView()) {
            for (const auto& given : {keyboard.shownInputView(), keyboard.shownAccessoryView()}) {
                if (given) {
                    views(given);
                }
            }
            return;
        }
        // typeid on a reference to a polymorphic object gives its most derived class, so a
        // survivor is named by that class and not as a plain UIView.
        const UIView& shown = *view;
        visit(view, typeid(shown));
        for (const auto& subview : view->subviews()) {
            views(subview);
        }
    };
    std::function<void(const std::shared_ptr<UIViewController>&)> screens =
        [&](const std::shared_ptr<UIViewController>& screen) {
            const UIViewController& shown = *screen;
            visit(screen, typeid(shown));
            if (const auto& view = screen->viewIfLoaded()) {
                views(view);
            }
            for (const auto& child : screen->children()) {
                screens(child);
            }
            if (auto presented = screen->presentedViewController()) {
                screens(presented);
            }
        };
    if (const auto& root = window.rootViewController()) {
        screens(root);
    }
    // A view can be reached twice, through its screen and as a subview of another view; add() and
    // the set in survivors() both take repeats.
    for (const auto& subview : window.subviews()) {
        views(subview);
    }
}

} // namespace

void ReleaseWatch::add(std::weak_ptr<const void> object, const std::type_info& type)
{
    // The address serves only as a key and is never dereferenced. The caller still holds the
    // object, so the lock succeeds.
    const void* address = object.lock().get();
    auto found = watched_.find(address);
    // An address is watched once; one whose object has gone may hold a new object now.
    if (found == watched_.end() || found->second.object.expired()) {
        watched_[address] = Watched{std::move(object), &type};
    }
}

void ReleaseWatch::look(const UIWindow& window)
{
    walk(window, [this](const std::shared_ptr<const void>& object, const std::type_info& type) { add(object, type); });
    for (const auto& timer : RunLoop::main().scheduledTimersForTesting()) {
        // A timer may have gone while its weak reference is still listed; such a one is passed
        // over.
        if (auto held = timer.lock()) {
            add(std::shared_ptr<const void>(held), typeid(Timer));
        }
    }
}

std::vector<std::string> ReleaseWatch::survivors(const UIWindow& window) const
{
    std::set<const void*> shown;
    walk(window, [&shown](const std::shared_ptr<const void>& object, const std::type_info&) { shown.insert(object.get()); });
    std::vector<std::string> alive;
    for (const auto& [address, watched] : watched_) {
        // walk() visits no timers, so a watched timer that is alive always counts as a survivor.
        if (!watched.object.expired() && !shown.contains(address)) {
            alive.push_back(className(*watched.type));
        }
    }
    // The map is ordered by address, which changes from run to run; sorted names can be compared
    // with a fixed list.
    std::sort(alive.begin(), alive.end());
    return alive;
}
