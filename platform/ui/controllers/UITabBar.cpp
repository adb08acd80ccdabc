/*
 * Draws a row of tab items and reports taps by index. Changes to the item list go through
 * itemsDidChange(), which makes the number of item views match and then has updateItemViews() copy
 * each item's image, title, badge and colours into the view at the same position. Selection and
 * tint changes need only that second step. Layout repeats it too, then places the background, the
 * shadow line and the equally wide item views.
 */
#include "platform/ui/controllers/UITabBar.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/text/UIFont.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controllers/UITabBarItem.hpp"

#include <algorithm>

namespace {

constexpr CGFloat kImageSide = 25;
constexpr CGFloat kImageTop = 6;
// The image ends at 6 + 25 = 31, which leaves 3 points above the title; the title ends at 34 + 13
// = 47, inside the 49 points of contentHeight.
constexpr CGFloat kTitleTop = 34;
constexpr CGFloat kTitleHeight = 13;
constexpr CGFloat kBadgeHeight = 16;

const UIColor& defaultUnselectedTint()
{
    static const UIColor grey = UIColor::fromRGB(0x999999);
    return grey;
}

} // namespace

// ---- item view ----

void UITabBar::ItemView::initialize()
{
    UIControl::initialize();
    imageView_ = make<UIImageView>();
    imageView_->contentMode = UIViewContentMode::scaleAspectFit;
    addSubview(imageView_);
    titleLabel_ = make<UILabel>();
    titleLabel_->setTextAlignment(NSTextAlignment::center);
    titleLabel_->setFont(UIFont::systemFont(10, UIFontWeight::medium));
    addSubview(titleLabel_);
    badgeLabel_ = make<UILabel>();
    badgeLabel_->setTextAlignment(NSTextAlignment::center);
    badgeLabel_->setFont(UIFont::systemFont(11, UIFontWeight::medium));
    badgeLabel_->setTextColor(UIColor::white());
    badgeLabel_->setBackgroundColor(UIColor::red());
    // Half the height gives round ends, and a badge at its minimum width becomes a circle.
    badgeLabel_->layer()->cornerRadius = kBadgeHeight / 2;
    badgeLabel_->setClipsToBounds(true);
    badgeLabel_->setHidden(true);
    addSubview(badgeLabel_);
}

void UITabBar::ItemView::layoutSubviews()
{
    UIControl::layoutSubviews();
    CGFloat width = bounds().width();
    imageView_->setFrame({(width - kImageSide) / 2, kImageTop, kImageSide, kImageSide});
    titleLabel_->setFrame({0, kTitleTop, width, kTitleHeight});
    // The badge is never narrower than it is high: text 6 points wide gives 14, raised to 16,
    // while text 20 points wide gives 28.
    CGFloat badgeWidth = std::max(kBadgeHeight, badgeLabel_->sizeThatFits({width, kBadgeHeight}).width + 8);
    // Overlaps the image's right edge by 6 points. In an item 75 points wide the image spans 25 to
    // 50, so the badge starts at x 44, y 2.
    badgeLabel_->setFrame({imageView_->frame().maxX() - 6, kImageTop - 4, badgeWidth, kBadgeHeight});
}

// ---- the bar ----

void UITabBar::initialize()
{
    UIView::initialize();
    backgroundView_ = make<UIImageView>();
    addSubview(backgroundView_);
    shadowView_ = make<UIImageView>();
    addSubview(shadowView_);
    setBackgroundColor(UIColor::white());
    shadowView_->setBackgroundColor(UIColor::fromWhite(0, 0.3));
}

void UITabBar::setItems(std::vector<std::shared_ptr<UITabBarItem>> items, bool)
{
    std::erase(items, nullptr);
    // Old items are detached before the new ones are attached. In the other order, an item present
    // in both lists would lose its link to this bar.
    for (const auto& item : items_) {
        item->bar_.reset();
    }
    items_ = std::move(items);
    for (const auto& item : items_) {
        item->bar_ = std::static_pointer_cast<UITabBar>(sharedOf(this));
    }
    itemsDidChange();
}

// The selection is held weakly and matched by identity, so an item that is gone or not in items_
// leaves every view unselected.
void UITabBar::setSelectedItem(const std::shared_ptr<UITabBarItem>& item)
{
    selected_ = item;
    updateItemViews();
}

void UITabBar::setBarTintColor(const std::optional<UIColor>& color)
{
    barTintColor_ = color;
    setBackgroundColor(color.value_or(UIColor::white()));
}

void UITabBar::setUnselectedItemTintColor(const std::optional<UIColor>& color)
{
    unselectedTint_ = color;
    updateItemViews();
}

void UITabBar::setBackgroundImage(std::shared_ptr<UIImage> image)
{
    backgroundImage_ = std::move(image);
    backgroundView_->setImage(backgroundImage_);
}

void UITabBar::setShadowImage(std::shared_ptr<UIImage> image)
{
    shadowImage_ = std::move(image);
    shadowView_->setImage(shadowImage_);
    // The default line is just a background colour; it is cleared under an image so that it can't
    // show through, and comes back when the image is removed.
    shadowView_->setBackgroundColor(shadowImage_ ? std::nullopt : std::optional<UIColor>(UIColor::fromWhite(0, 0.3)));
    // The shadow's height follows the image, so its frame has to be computed again.
    setNeedsLayout();
    layoutIfNeeded();
}

void UITabBar::itemsDidChange()
{
    auto self = sharedOf(this);
    // With an unchanged count the views are reused. Each tap action captured its position, not its
    // item, so it stays right when the items are swapped.
    if (itemViews_.size() != items_.size()) {
        for (const auto& view : itemViews_) {
            view->removeFromSuperview();
        }
        itemViews_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i) {
            auto view = make<ItemView>();
            // The bar owns the view and the view holds this action, so a strong capture of the bar
            // would form a cycle.
            view->addAction(UIControlEvents::touchUpInside, [weak = weakOf(this), i](UIControl&) {
                auto bar = weak.lock();
                if (bar && bar->itemTapHandler) {
                    // Calls a copy, so a handler that replaces itemTapHandler doesn't destroy the
                    // function being run.
                    auto handler = bar->itemTapHandler;
                    handler(i);
                }
            });
            addSubview(view);
            itemViews_.push_back(view);
        }
    }
    updateItemViews();
    setNeedsLayout();
    layoutIfNeeded();
}

void UITabBar::updateItemViews()
{
    auto selected = selectedItem();
    // items_ is replaced before the views are rebuilt, so both sizes bound the loop in case a
    // layout runs in between.
    for (std::size_t i = 0; i < itemViews_.size() && i < items_.size(); ++i) {
        const auto& item = items_[i];
        const auto& view = itemViews_[i];
        bool isSelected = item == selected;
        view->setSelected(isSelected);
        UIColor colour = isSelected ? tintColor() : unselectedTint_.value_or(defaultUnselectedTint());

        auto image = isSelected && item->selectedImage() ? item->selectedImage() : item->image();
        // Only images in automatic mode are turned into templates; a mode chosen explicitly is
        // kept.
        if (image && image->renderingMode() == UIImage::RenderingMode::automatic) {
            image = image->withRenderingMode(UIImage::RenderingMode::alwaysTemplate); // bar items tint
        }
        view->imageView()->setImage(image);
        view->imageView()->setTintColor(colour);

        TextAttributes attributes = item->titleTextAttributes(isSelected ? UIControlState::selected
                                                                         : UIControlState::normal);
        view->titleLabel()->setFont(attributes.font.value_or(UIFont::systemFont(10, UIFontWeight::medium)));
        // A colour in the item's title attributes wins over the tint, which still colours the
        // image.
        view->titleLabel()->setTextColor(attributes.foregroundColor.value_or(colour));
        view->titleLabel()->setText(item->title());

        view->badgeLabel()->setText(item->badgeValue());
        view->badgeLabel()->setHidden(!item->badgeValue());
        // The badge's width depends on its text, which may just have changed.
        view->setNeedsLayout();
    }
}

void UITabBar::tintColorDidChange()
{
    updateItemViews();
}

void UITabBar::layoutSubviews()
{
    UIView::layoutSubviews();
    updateItemViews(); // an inherited tint may have changed
    CGRect b = bounds();
    backgroundView_->setFrame(b);
    // One device pixel: a third of a point at scale 3. The lower bound of 1 prevents a division by
    // zero.
    CGFloat hairline = 1 / std::max(DeviceProfile::current().scale, 1.0);
    CGFloat shadowHeight = shadowImage_ ? shadowImage_->size().height : hairline;
    // The negative y puts the shadow above the bar's top edge, so it takes no height from the
    // items.
    shadowView_->setFrame({0, -shadowHeight, b.width(), shadowHeight});
    if (itemViews_.empty()) {
        return;
    }
    // Five items in a 375 point bar get 75 each, so the third starts at x 150. The early return
    // above keeps an empty list from dividing by zero.
    CGFloat width = b.width() / static_cast<CGFloat>(itemViews_.size());
    for (std::size_t i = 0; i < itemViews_.size(); ++i) {
        itemViews_[i]->setFrame({width * static_cast<CGFloat>(i), 0, width, contentHeight});
    }
}
