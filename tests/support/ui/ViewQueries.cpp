/*
 * Finds views in a tree by what a person could see, and compares places on the screen in window
 * coordinates. walkVisible goes depth first from the root and stops as soon as `visit` returns
 * true.
 */
#include "tests/support/ui/ViewQueries.hpp"

#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"

namespace {

bool isVisible(const UIView& view)
{
    // An alpha of exactly 0.01 still counts as visible.
    return !view.isHidden() && view.alpha() >= 0.01;
}

} // namespace

void view_queries_detail::walkVisible(const std::shared_ptr<UIView>& root,
                                      const std::function<bool(const std::shared_ptr<UIView>&)>& visit)
{
    std::vector<std::shared_ptr<UIView>> pending;
    if (root) {
        pending.push_back(root);
    }
    while (!pending.empty()) {
        auto view = std::move(pending.back());
        pending.pop_back();
        // Left before its subviews are queued, so a hidden view takes its whole subtree out of the
        // search.
        if (!isVisible(*view)) {
            continue;
        }
        if (visit(view)) {
            return;
        }
        const auto& subviews = view->subviews();
        // Subviews A, B, C are pushed as C, B, A, so A is popped next and its subtree is finished
        // before B.
        pending.insert(pending.end(), subviews.rbegin(), subviews.rend()); // the first on top
    }
}

std::shared_ptr<UILabel> findLabel(const std::shared_ptr<UIView>& root, const std::string& text)
{
    return find<UILabel>(root, [&](const UILabel& label) { return label.text() == text; });
}

std::shared_ptr<UIButton> findButton(const std::shared_ptr<UIView>& root, const std::string& title)
{
    return find<UIButton>(root, [&](const UIButton& button) {
        auto attributed = button.currentAttributedTitle();
        // An attributed title is compared by its text alone, and a match on either title is
        // enough.
        return button.currentTitle() == title || (attributed && attributed->string() == title);
    });
}

CGRect frameInWindow(const UIView& view)
{
    return view.convertRect(view.bounds(), nullptr);
}

bool overlapOnScreen(const UIView& a, const UIView& b)
{
    const CGRect common = frameInWindow(a).intersection(frameInWindow(b));
    // Views that merely touch, or share a sliver from rounding, don't overlap: spans of 0 to 100
    // and 99.7 to 200 have 0.3 in common.
    return common.width() > 0.5 && common.height() > 0.5;
}
