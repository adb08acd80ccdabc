#pragma once
// The bar at the top of a navigation controller: one per controller. It shows the top item of
// its stack of navigation items (title or title view, left and right bar button items) and a back
// button when there is an item below and the top item neither hides it nor has left items.
//
//     auto bar = nav->navigationBar();
//     bar->setBarTintColor(UIColor::fromRGB(0x101828));
//     bar->setTitleTextAttributes({.font = UIFont::systemFont(18, UIFontWeight::semibold),
//                                  .foregroundColor = UIColor::white()});
//
// The bar is 44 points high and sits under the status bar; its background reaches up over the
// status bar (to the top of its superview). It is opaque by default; content of the
// navigation controller always starts under a shown bar (translucency is recorded only). The
// look comes from the standard appearance once one is set, else from the bar tint, the
// background and shadow images and the title text attributes.
#include "platform/ui/text/TextAttributes.hpp"
#include "platform/ui/controllers/UINavigationBarAppearance.hpp"
#include "platform/ui/core/UIView.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIBarButtonItem;
class UIButton;
class UIImage;
class UIImageView;
class UILabel;
class UINavigationItem;

class UINavigationBar : public UIView {
public:
    static constexpr CGFloat barHeight = 44;

    using UIView::UIView;

    // The items of the stack, bottom first: the last is shown; the one before it makes the
    // back button.
    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated = false);
    std::shared_ptr<UINavigationItem> topItem() const;
    std::shared_ptr<UINavigationItem> backItem() const;

    const std::optional<UIColor>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(const std::optional<UIColor>& color);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    const TextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(const TextAttributes& attributes);
    const std::shared_ptr<UIImage>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<UIImage> image);
    const std::shared_ptr<UIImage>& shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<UIImage> image);

    // Copies: change one and set it back.
    UINavigationBarAppearance standardAppearance() const;
    void setStandardAppearance(const UINavigationBarAppearance& appearance);
    std::optional<UINavigationBarAppearance> scrollEdgeAppearance() const { return scrollEdgeAppearance_; }
    void setScrollEdgeAppearance(const std::optional<UINavigationBarAppearance>& appearance);
    // The look in force (see the top of this file).
    UINavigationBarAppearance effectiveAppearance() const;

    // What the bar shows now, for tests and for taps.
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; } // hidden under a title view
    const std::shared_ptr<UIButton>& backButton() const { return backButton_; } // nullptr: none
    std::shared_ptr<UIView> viewForItem(const UIBarButtonItem& item) const;
    const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }

    // Run when the back button is tapped (the navigation controller pops).
    std::function<void()> backAction;

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    friend class UIBarButtonItem;
    friend class UINavigationItem;

    // Shows the top item anew (its items or the stack changed).
    void itemsDidChange();
    void applyAppearance();
    std::shared_ptr<UIView> makeItemView(const std::shared_ptr<UIBarButtonItem>& item);

    struct ShownItem {
        std::shared_ptr<UIBarButtonItem> item;
        std::shared_ptr<UIView> view;
    };

    std::vector<std::shared_ptr<UINavigationItem>> items_;
    std::optional<UIColor> barTintColor_;
    bool translucent_ = false;
    TextAttributes titleTextAttributes_;
    std::shared_ptr<UIImage> backgroundImage_;
    std::shared_ptr<UIImage> shadowImage_;
    std::optional<UINavigationBarAppearance> standardAppearance_;
    std::optional<UINavigationBarAppearance> scrollEdgeAppearance_;

    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIImageView> backgroundImageView_;
    std::shared_ptr<UIImageView> shadowView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIView> titleView_;
    std::shared_ptr<UIButton> backButton_;
    std::vector<ShownItem> left_;
    std::vector<ShownItem> right_;
};
