/*
 * Makes views from classes registered per identifier and keeps used views until they are wanted
 * again. A class is made without arguments, so its identifier and frame travel through a
 * thread-local slot that a constructor can empty during makeInstance(). Making and reusing are
 * separate: dequeue() hands out only what enqueue() stored, and a caller that gets nullptr has to
 * call make() or makeCell() itself.
 */
#include "platform/ui/internal/ReusableViews.hpp"

#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/core/UIView.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

thread_local std::optional<ReusableViewArguments> pending;

} // namespace

ReusableViewArguments takePendingArguments()
{
    ReusableViewArguments arguments = pending.value_or(ReusableViewArguments{});
    // Emptied at once, so that another view constructed within the same makeInstance() gets empty
    // arguments instead of this view's identifier and frame.
    pending.reset();
    return arguments;
}

void ReusableViews::registerClass(const std::string& identifier, AnyClass type)
{
    classes_.insert_or_assign(identifier, type);
}

bool ReusableViews::isRegistered(const std::string& identifier) const
{
    return classes_.contains(identifier);
}

std::shared_ptr<UIView> ReusableViews::make(const std::string& identifier, CGRect frame) const
{
    auto found = classes_.find(identifier);
    if (found == classes_.end()) {
        return nullptr;
    }
    pending = ReusableViewArguments{identifier, frame};
    auto object = found->second.makeInstance();
    pending.reset(); // unused when the class cannot be made
    return std::dynamic_pointer_cast<UIView>(object);
}

std::shared_ptr<UIView> ReusableViews::makeCell(const char* owner, const std::string& identifier, CGRect frame) const
{
    auto view = make(identifier, frame);
    if (!view) {
        // make() returns nullptr for both causes, so the registration is looked up again to log
        // the right one.
        NSLog(isRegistered(identifier)
                  ? "%@: unable to dequeue a cell with identifier %@ - its class cannot be made without arguments"
                  : "%@: unable to dequeue a cell with identifier %@ - no cell class is registered for it",
              owner, identifier);
        std::abort();
    }
    return view;
}

void ReusableViews::enqueue(const std::string& identifier, std::shared_ptr<UIView> view,
                            std::optional<IndexPath> lastPath)
{
    if (identifier.empty() || !view) {
        return; // a view without an identifier is not reused
    }
    waiting_[identifier].push_back({std::move(view), lastPath});
}

std::shared_ptr<UIView> ReusableViews::dequeue(const std::string& identifier, std::optional<IndexPath> preferred)
{
    auto found = waiting_.find(identifier);
    if (found == waiting_.end() || found->second.empty()) {
        return nullptr;
    }
    auto& list = found->second;
    auto pick = list.begin();
    if (preferred) {
        // A view stored without a path never matches here, since `preferred` holds a value.
        auto same = std::find_if(list.begin(), list.end(), [&](const Waiting& w) { return w.lastPath == preferred; });
        if (same != list.end()) {
            pick = same;
        }
    }
    auto view = std::move(pick->view);
    // Erasing keeps the others in order, so the front of the list remains the view waiting
    // longest.
    list.erase(pick);
    return view;
}
