/*
 * Pins a round dot to a view's top-right corner with constraints and remembers it as an associated
 * object, through which later calls find it to hide or replace it.
 */
#include "app/extensions/UIViewBadge.hpp"

#include "app/extensions/Chain.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

const char kBadgeKey = 0; // "UIViewExtension_Badge"

} // namespace

std::shared_ptr<UIView> showBadge(UIView& view, const ShowBadgeOptions& options)
{
    if (auto old = badge(view)) {
        // Without this the old dot would stay on screen, out of reach once setBadge stores the new
        // one.
        old->removeFromSuperview();
    }
    const CGFloat size = options.size;
    std::shared_ptr<UIView> dot = chain<UIView>().bgColor(options.color).cornerRadius(size / 2).asChildOf(view);
    dot->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().height().equalTo(size);
        // Half the size outwards puts the dot's centre on the corner: at size 8 the right edge
        // lies 4 points beyond the view's. An x offset of -2 brings that down to 2.
        make.right().equalTo(view.snp().right()).offset(size / 2 + options.offset.x);
        make.top().equalTo(view.snp().top()).offset(-size / 2 + options.offset.y);
    });
    setBadge(view, dot);
    return dot;
}

void hideBadge(UIView& view)
{
    if (auto dot = badge(view)) {
        dot->setHidden(true);
    }
}

std::shared_ptr<UIView> badge(const UIView& view)
{
    return std::static_pointer_cast<UIView>(view.associatedObject(&kBadgeKey));
}

void setBadge(UIView& view, std::shared_ptr<UIView> badge)
{
    view.setAssociatedObject(&kBadgeKey, std::move(badge));
}
