/*
 * Builds a rounded card inside the content view and gives it a shadow once its size is known.
 * setupViews() takes colour, corner radius and insets from contentConfig(); layoutSubviews() asks
 * again but uses only the shadow part, so other values that change later do not reach a card
 * already built.
 */
#include "app/base/cell/BaseShadowTableViewCell.hpp"

#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

ShadowContentConfig BaseShadowTableViewCell::contentConfig() const
{
    return {.backgroundColor = Color::background(),
            .cornerRadius = 15,
            .shadowConfig = {.color = Color::cellShadow(), .radius = 15, .offset = {0, 2.5}, .opacity = 1},
            .edge = {7.5, 15, 7.5, 15}};
}

void BaseShadowTableViewCell::add(const std::shared_ptr<UIView>& shadowSubview)
{
    // Before the base setupViews() has built the card, the view is dropped silently.
    if (shadowContent)
        shadowContent->addSubview(shadowSubview);
}

void BaseShadowTableViewCell::setupViews()
{
    BaseTableViewCell::setupViews();
    const auto config = contentConfig();
    shadowContent = make<UIView>();
    shadowContent->setBackgroundColor(config.backgroundColor);
    shadowContent->layer()->cornerRadius = config.cornerRadius;
    shadowContent->setClipsToBounds(true);
    contentView()->addSubview(shadowContent);
    const auto edge = config.edge;
    shadowContent->snp().makeConstraints([edge](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(edge.top);
        make.left().equalToSuperview().offset(edge.left);
        make.right().equalToSuperview().offset(-edge.right);
        // Right and bottom insets are negated because positive offsets point right and down: in a
        // 100-point row the default card runs from 7.5 to 100 - 7.5 = 92.5.
        make.bottom().equalToSuperview().offset(-edge.bottom);
    });
}

void BaseShadowTableViewCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    if (!shadowContent)
        return;
    // The card gets its frame in the content view's layout: settle it first, so the shadow path
    // takes this pass's size rather than the last one's.
    contentView()->layoutIfNeeded();
    const auto shadow = contentConfig().shadowConfig;
    makeShadow(*shadowContent,
               {.color = shadow.color, .radius = shadow.radius, .offset = shadow.offset, .opacity = shadow.opacity});
}
