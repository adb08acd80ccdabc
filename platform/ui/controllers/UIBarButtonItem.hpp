#pragma once
// An item of a navigation bar: a title, an image or a custom view, and an action run when it is
// tapped. The bar shows a custom view as it is; for a title or an image it makes a system button
// in the item's tint (else the bar's).
//
//     navigationItem()->setRightBarButtonItem(
//         make<UIBarButtonItem>("Done", UIBarButtonItemStyle::done, bindWeak(this, &Screen::save)));
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIColor.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UINavigationBar;
class UIView;

enum class UIBarButtonItemStyle { plain, done };

class UIBarButtonItem : public NSObject {
public:
    using Action = std::function<void(UIBarButtonItem&)>;

    UIBarButtonItem() = default;
    UIBarButtonItem(std::string title, UIBarButtonItemStyle style, Action action)
        : title_(std::move(title)), style_(style), action_(std::move(action))
    {
    }
    UIBarButtonItem(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style, Action action)
        : image_(std::move(image)), style_(style), action_(std::move(action))
    {
    }
    explicit UIBarButtonItem(std::shared_ptr<UIView> customView) : customView_(std::move(customView)) {}

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(const std::optional<std::string>& title);
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image);
    const std::shared_ptr<UIView>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<UIView> view);
    UIBarButtonItemStyle style() const { return style_; }
    const std::optional<UIColor>& tintColor() const { return tintColor_; }
    void setTintColor(const std::optional<UIColor>& color);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void setAction(Action action) { action_ = std::move(action); }
    int tag = 0;
    CGFloat width = 0; // 0: the content's width

    // What a tap on the item's view does: the action, when the item is enabled.
    void performAction();

private:
    friend class UINavigationBar;

    // Tells the bar showing the item to show it anew.
    void changed();

    std::optional<std::string> title_;
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIView> customView_;
    UIBarButtonItemStyle style_ = UIBarButtonItemStyle::plain;
    std::optional<UIColor> tintColor_;
    bool enabled_ = true;
    Action action_;
    std::weak_ptr<UINavigationBar> bar_; // the bar showing it
};
