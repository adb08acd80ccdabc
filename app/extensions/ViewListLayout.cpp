/*
 * Adds views to a parent in order, and chains a list of views between two anchors with
 * constraints. The chain rests on one moving anchor, which starts at `before` and becomes the
 * right or bottom edge of the view just placed.
 */
#include "app/extensions/ViewListLayout.hpp"

#include "platform/ui/core/UIView.hpp"

void appendSubviews(UIView& view, const std::vector<std::shared_ptr<UIView>>& subviews)
{
    for (const auto& subview : subviews) {
        view.addSubview(subview);
    }
}

void layout(const std::vector<std::shared_ptr<UIView>>& views, CommonViewDirection direction,
            const ConstraintItem& before, CGFloat leading, const ConstraintItem& center, CGFloat margin,
            const ConstraintItem& after, CGFloat trailing)
{
    const bool horizontal = direction == CommonViewDirection::horizontal;
    ConstraintItem anchor = before;
    for (std::size_t i = 0; i < views.size(); ++i) {
        // Entries are dereferenced unchecked, so the list must hold no null.
        UIView& view = *views[i];
        if (view.frame().size == CGSize{0, 0}) {
            view.sizeToFit();
        }
        // The size is read once, so content that changes later does not resize the view.
        const CGSize size = view.frame().size;
        const bool last = i + 1 == views.size();
        view.snp().makeConstraints([&](ConstraintMaker& make) {
            const CGFloat offset = i == 0 ? leading : margin;
            if (horizontal) {
                make.left().equalTo(anchor).offset(offset);
                make.centerY().equalTo(center);
                // The last view closes the chain. With 25, 20 and 25 around two views 100 wide,
                // the anchors must be able to lie 270 apart.
                if (last) {
                    make.right().equalTo(after).offset(-trailing);
                }
            } else {
                make.top().equalTo(anchor).offset(offset);
                make.centerX().equalTo(center);
                if (last) {
                    make.bottom().equalTo(after).offset(-trailing);
                }
            }
            make.size().equalTo(size);
        });
        anchor = horizontal ? view.snp().right() : view.snp().bottom();
    }
}
