#pragma once
// Finding views as a person does: by their class and what they show, among the views that can be
// seen. Screen tests reach a screen's subviews through these, never through getters on it.
//
//     synthetic_touches::tap(findButton(window, "Update"));
//     auto card = findLabel(alert, "Version update")->superview();
//     auto picture = find<UIImageView>(alert, [](const UIImageView& v) { return v.image() != nullptr; });
//
// The walk starts at root itself and goes depth first in subview order (back to front among
// siblings). A hidden or fully transparent view (alpha below 0.01, as for hit testing) is
// skipped with everything under it.
#include "platform/ui/core/UIView.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIButton;
class UILabel;

// Whether a view of class T is the one looked for.
template <class T>
using ViewMatch = std::function<bool(const T&)>;

namespace view_queries_detail {
// Calls `visit` on each visible view in walk order until it answers true.
void walkVisible(const std::shared_ptr<UIView>& root,
                 const std::function<bool(const std::shared_ptr<UIView>&)>& visit);
} // namespace view_queries_detail

// Every visible view of class T (or a subclass) for which `match` holds (any, without one), in
// walk order.
template <class T>
std::vector<std::shared_ptr<T>> findAll(const std::shared_ptr<UIView>& root, const ViewMatch<T>& match = {})
{
    std::vector<std::shared_ptr<T>> found;
    view_queries_detail::walkVisible(root, [&](const std::shared_ptr<UIView>& view) {
        if (auto typed = std::dynamic_pointer_cast<T>(view); typed && (!match || match(*typed))) {
            found.push_back(std::move(typed));
        }
        return false;
    });
    return found;
}

// The first of them; nullptr when there is none.
template <class T>
std::shared_ptr<T> find(const std::shared_ptr<UIView>& root, const ViewMatch<T>& match = {})
{
    std::shared_ptr<T> found;
    view_queries_detail::walkVisible(root, [&](const std::shared_ptr<UIView>& view) {
        if (auto typed = std::dynamic_pointer_cast<T>(view); typed && (!match || match(*typed))) {
            found = std::move(typed);
        }
        return found != nullptr;
    });
    return found;
}

// The first visible label showing exactly `text`.
std::shared_ptr<UILabel> findLabel(const std::shared_ptr<UIView>& root, const std::string& text);
// The first visible button whose current title (plain or attributed) is exactly `title`.
std::shared_ptr<UIButton> findButton(const std::shared_ptr<UIView>& root, const std::string& title);

// Where a view lies on screen: its bounds in the coordinates of the top of its tree (the window).
CGRect frameInWindow(const UIView& view);
// Whether two views cover a common area on screen (edges that only touch do not count): the
// check that one view is not drawn over another it should stand clear of.
bool overlapOnScreen(const UIView& a, const UIView& b);
