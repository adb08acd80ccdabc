#pragma once
// The item a screen shows in the tab bar: title, image, selected image, badge, and title text
// attributes per control state (normal and selected). Changes show at once.
//
//     auto item = make<UITabBarItem>("Cards", UIImage::named("tab_card"), UIImage::named("tab_card_on"));
//     item->setTitleTextAttributes({.foregroundColor = brand}, UIControlState::selected);
//     nav->setTabBarItem(item);
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/text/TextAttributes.hpp"
#include "platform/ui/controls/UIControl.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UITabBar;

class UITabBarItem : public NSObject {
public:
    UITabBarItem() = default;
    UITabBarItem(std::optional<std::string> title, std::shared_ptr<UIImage> image,
                 std::shared_ptr<UIImage> selectedImage)
        : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage))
    {
    }

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(const std::optional<std::string>& title);
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image);
    // The image while selected; none: the image.
    const std::shared_ptr<UIImage>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<UIImage> image);
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(const std::optional<std::string>& value);

    // A state without attributes of its own uses the normal state's.
    TextAttributes titleTextAttributes(UIControlState state) const;
    void setTitleTextAttributes(const TextAttributes& attributes, UIControlState state);

    int tag = 0;
    UIEdgeInsets imageInsets;
    CGPoint titlePositionAdjustment;

private:
    friend class UITabBar;

    void changed();

    std::optional<std::string> title_;
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> selectedImage_;
    std::optional<std::string> badgeValue_;
    std::map<UIControlState, TextAttributes> titleAttributes_;
    std::weak_ptr<UITabBar> bar_; // the bar showing it
};
