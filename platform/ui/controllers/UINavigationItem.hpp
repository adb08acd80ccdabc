#pragma once
// What a screen shows in the navigation bar while it is the top of the stack: a title (or a
// title view), bar button items on the left and on the right, and whether the back button is
// hidden. Every screen has one (UIViewController::navigationItem()); changes show at once.
#include "platform/foundation/Object.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIBarButtonItem;
class UINavigationBar;
class UIView;

class UINavigationItem : public NSObject {
public:
    using Items = std::vector<std::shared_ptr<UIBarButtonItem>>;

    UINavigationItem() = default;
    explicit UINavigationItem(std::optional<std::string> title) : title_(std::move(title)) {}

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(const std::optional<std::string>& title);
    const std::shared_ptr<UIView>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<UIView> view);

    const Items& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(Items items);
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
    const Items& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(Items items);
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const
    {
        return right_.empty() ? nullptr : right_.front();
    }
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item);

    // The item shown as the back button of the next screen (its title replaces "Back").
    const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return backItem_; }
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);

private:
    friend class UINavigationBar;

    void changed();

    std::optional<std::string> title_;
    std::shared_ptr<UIView> titleView_;
    Items left_;
    Items right_;
    std::shared_ptr<UIBarButtonItem> backItem_;
    bool hidesBackButton_ = false;
    std::weak_ptr<UINavigationBar> bar_; // the bar showing it
};
