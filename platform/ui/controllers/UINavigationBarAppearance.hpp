#pragma once
// How a navigation bar looks, as a value: background colour and image, the shadow line under
// the bar, and the title's text attributes. A bar hands out copies; changing one changes the
// bar only when it is set back.
//
//     auto look = nav->navigationBar()->standardAppearance();
//     look.configureWithOpaqueBackground();
//     look.backgroundColor = UIColor::fromRGB(0x101828);
//     look.titleTextAttributes = {.foregroundColor = UIColor::white()};
//     nav->navigationBar()->setStandardAppearance(look);
#include "platform/ui/text/TextAttributes.hpp"
#include "platform/ui/core/UIColor.hpp"

#include <memory>
#include <optional>

class UIImage;

struct UINavigationBarAppearance {
    // None: clear.
    std::optional<UIColor> backgroundColor = UIColor::white();
    std::shared_ptr<UIImage> backgroundImage;
    // The hairline under the bar; none: no line. A shadow image replaces the line (an empty
    // image hides it).
    std::optional<UIColor> shadowColor = UIColor::fromWhite(0, 0.3);
    std::shared_ptr<UIImage> shadowImage;
    TextAttributes titleTextAttributes;
    TextAttributes largeTitleTextAttributes;

    void configureWithOpaqueBackground()
    {
        backgroundColor = UIColor::white();
        backgroundImage = nullptr;
        shadowColor = UIColor::fromWhite(0, 0.3);
        shadowImage = nullptr;
    }
    void configureWithDefaultBackground() { configureWithOpaqueBackground(); }
    void configureWithTransparentBackground()
    {
        backgroundColor = std::nullopt;
        backgroundImage = nullptr;
        shadowColor = std::nullopt;
        shadowImage = nullptr;
    }

    bool operator==(const UINavigationBarAppearance&) const = default;
};
