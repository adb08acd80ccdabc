#pragma once
// The status panel that replaces a card's bill list while the card is not active. The card tab
// shows the button only when `buttonText` is not empty.
#include <functional>
#include <memory>
#include <string>

class UIImage;

struct CardStatusModel {
    std::shared_ptr<UIImage> image; // none when the picture cannot be loaded
    std::string desc;
    std::string buttonText;
    std::function<void()> buttonBlock; // empty: no action
};
