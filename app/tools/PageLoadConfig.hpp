#pragma once
// One state of the page-load overlay (PageLoadView.hpp): loading (the animated indicator only),
// or a message of an optional picture, text and action button.
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/text/NSAttributedString.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIImage;

struct PageLoadConfig {
    bool isLoading = false;
    std::optional<NSAttributedString> titleAttr = std::nullopt;
    std::shared_ptr<UIImage> image = nullptr;
    // None hides the button.
    std::optional<std::string> buttonTitle = std::nullopt;
    std::function<void()> actionBlock = nullptr;
    // The overlay starts this far below the host's top edge.
    CGFloat topMargin = 0;
    // Moves the content block down (positive) or up from the overlay's centre.
    CGFloat verticalOffset = 0;

    // The text in Color::theme(), without a font (the label's applies).
    static NSAttributedString attr(const std::string& text);

    // A text in Color::theme() over the action; no button unless one is titled.
    static PageLoadConfig message(const std::string& text, std::function<void()> action = nullptr);
    // The presets read their texts anew each time, in the current language.
    static PageLoadConfig loading();
    static PageLoadConfig empty(std::function<void()> action = nullptr);
    static PageLoadConfig failed(std::function<void()> action = nullptr);
    static PageLoadConfig netError(std::function<void()> action = nullptr);
    // The server cannot be reached (ServerReach.hpp): says so, with a Retry button that runs
    // the action.
    static PageLoadConfig unreachable(std::function<void()> action);
};
