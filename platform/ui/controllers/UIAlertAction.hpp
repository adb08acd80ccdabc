#pragma once
// A button of an alert or action sheet: a title, a style, and a handler that runs once the
// alert has been dismissed.
//
//     alert->addAction(make<UIAlertAction>("Delete", UIAlertActionStyle::destructive,
//                                          bindWeak(this, &Screen::deleteCard)));
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/UIColor.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIButton;

enum class UIAlertActionStyle { default_, cancel, destructive };

class UIAlertAction : public NSObject {
public:
    using Handler = std::function<void(UIAlertAction&)>;

    UIAlertAction(std::optional<std::string> title, UIAlertActionStyle style, Handler handler = {})
        : title_(std::move(title)), style_(style), handler_(std::move(handler))
    {
    }

    const std::optional<std::string>& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The title colour (the platform's private "titleTextColor" key); none: by style.
    const std::optional<UIColor>& titleTextColor() const { return titleTextColor_; }
    void setTitleTextColor(const std::optional<UIColor>& color);

private:
    friend class UIAlertController;

    void updateButton();

    std::optional<std::string> title_;
    UIAlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
    std::optional<UIColor> titleTextColor_;
    std::weak_ptr<UIButton> button_; // its button while an alert shows it
};
