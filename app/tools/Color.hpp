#pragma once
// The app's palette. Every colour is a shared object created once, at first use, and returned
// by reference, so two names of one colour (systemRed and error) are the same object while two
// colours of equal value (border and separator) are not.
#include "platform/ui/core/UIColor.hpp"

#include <functional>
#include <vector>

// The colours of rising and falling amounts.
struct RiseFallColor {
    std::reference_wrapper<const UIColor> increase;
    std::reference_wrapper<const UIColor> decrease;
    std::reference_wrapper<const UIColor> lightIncrease;
    std::reference_wrapper<const UIColor> lightDecrease;
};

struct Color {
    RiseFallColor riseFall;

    Color(); // the scheme at riseFallColorIndex()
    explicit Color(RiseFallColor riseFall) : riseFall(riseFall) {}
    void reset();

    // The active scheme.
    static Color& shared();
    static int riseFallColorIndex() { return 0; }
    static const std::vector<RiseFallColor>& riseFallColors();

    static const UIColor& background();
    static const UIColor& lightBackground();
    static const UIColor& lightBackground1();
    static const UIColor& darkBackground();
    static const UIColor& theme();
    static const UIColor& lightTheme();
    static const UIColor& disable();
    static const UIColor& themeText();
    static const UIColor& text();
    static const UIColor& subText();
    static const UIColor& orangeText();
    static const UIColor& orangeText1();
    static const UIColor& orangeText2();
    static const UIColor& shadow();
    static const UIColor& cellShadow();
    static const UIColor& cellShadow1();
    static const UIColor& border();
    static const UIColor& border1();
    static const UIColor& border2();
    static const UIColor& error();
    static const UIColor& separator();
    static const UIColor& systemGreen();
    static const UIColor& systemRed(); // the very object of error()
    static const UIColor& systemBlue();
    static const UIColor& systemLightGreen();
    static const UIColor& systemLightRed();
    static const UIColor& systemLightBlue();

    static const UIColor& increase(); // the active scheme's rise colour
    static const UIColor& decrease();
    static const UIColor& increaseBackground();
    static const UIColor& decreaseBackground();
    static const UIColor& buy() { return increase(); }
    static const UIColor& sell() { return decrease(); }
    static const UIColor& buyBackground() { return increaseBackground(); }
    static const UIColor& sellBackground() { return decreaseBackground(); }
};

// Seven palette colours for code that asks through a class of the object runtime.
class ColorOC {
public:
    static const UIColor& background() { return Color::background(); }
    static const UIColor& lightBackground() { return Color::lightBackground(); }
    static const UIColor& theme() { return Color::theme(); }
    static const UIColor& increase() { return Color::increase(); }
    static const UIColor& decrease() { return Color::decrease(); }
    static const UIColor& text() { return Color::text(); }
    static const UIColor& subText() { return Color::subText(); }
};
