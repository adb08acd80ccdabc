#pragma once
// The bar at the bottom of a tab bar controller: one item view per tab item, side by side. The
// selected item shows its selected image and its selected title attributes in the tint colour;
// the others their normal ones in unselectedItemTintColor (grey by default); a new tint shows
// at once. Opaque: content of the tab bar controller ends above it.
//
// Its frame (set by the tab bar controller) is 49 points plus the bottom safe area; the items
// take the top 49. Tapping an item view calls itemTapHandler with the item's index.
#include "platform/ui/controls/UIControl.hpp"
#include "platform/ui/core/UIView.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIImage;
class UIImageView;
class UILabel;
class UITabBarItem;

class UITabBar : public UIView {
public:
    static constexpr CGFloat contentHeight = 49;

    // The view of one item: image above title, a badge at the image's top right.
    class ItemView : public UIControl {
    public:
        using UIControl::UIControl;
        const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
        const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
        const std::shared_ptr<UILabel>& badgeLabel() const { return badgeLabel_; }
        void layoutSubviews() override;

    protected:
        void initialize() override;

    private:
        std::shared_ptr<UIImageView> imageView_;
        std::shared_ptr<UILabel> titleLabel_;
        std::shared_ptr<UILabel> badgeLabel_;
    };

    using UIView::UIView;

    const std::vector<std::shared_ptr<UITabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UITabBarItem>> items, bool animated = false);
    std::shared_ptr<UITabBarItem> selectedItem() const { return selected_.lock(); }
    void setSelectedItem(const std::shared_ptr<UITabBarItem>& item);

    const std::optional<UIColor>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(const std::optional<UIColor>& color);
    const std::optional<UIColor>& unselectedItemTintColor() const { return unselectedTint_; }
    void setUnselectedItemTintColor(const std::optional<UIColor>& color);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    const std::shared_ptr<UIImage>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<UIImage> image);
    const std::shared_ptr<UIImage>& shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<UIImage> image);

    // One per item, in item order.
    const std::vector<std::shared_ptr<ItemView>>& itemViews() const { return itemViews_; }
    // Run when an item view is tapped (the tab bar controller selects the tab).
    std::function<void(std::size_t index)> itemTapHandler;

    void layoutSubviews() override;
    void tintColorDidChange() override;

protected:
    void initialize() override;

private:
    friend class UITabBarItem;

    // Rebuilds the item views (the items changed).
    void itemsDidChange();
    // Shows each item in its state.
    void updateItemViews();

    std::vector<std::shared_ptr<UITabBarItem>> items_;
    std::weak_ptr<UITabBarItem> selected_;
    std::optional<UIColor> barTintColor_;
    std::optional<UIColor> unselectedTint_;
    bool translucent_ = false;
    std::shared_ptr<UIImage> backgroundImage_;
    std::shared_ptr<UIImage> shadowImage_;

    std::shared_ptr<UIImageView> backgroundView_;
    std::shared_ptr<UIImageView> shadowView_;
    std::vector<std::shared_ptr<ItemView>> itemViews_;
};
