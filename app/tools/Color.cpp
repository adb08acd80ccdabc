/*
 * Defines the palette's colours and the schemes that pair them for rising and falling amounts. A
 * scheme holds references to palette objects rather than colours of its own, and shared() keeps
 * the active one, chosen by riseFallColorIndex(). Everything is built on first use, so asking for
 * the active scheme first also creates the colours it needs.
 */
#include "app/tools/Color.hpp"

#include "app/extensions/IntColor.hpp"

// Each entry becomes an accessor with its own local static, so the value expression runs once, at
// the first call. That lets one entry build on another, as systemLightBlue does on systemBlue,
// without depending on the order in which statics are initialised.
#define VORLIX_PALETTE(name, value)                                                                                    \
    const UIColor& Color::name()                                                                                       \
    {                                                                                                                  \
        static const UIColor colour = value;                                                                           \
        return colour;                                                                                                 \
    }

VORLIX_PALETTE(background, asUIColor(0xFFFFFF))
VORLIX_PALETTE(lightBackground, asUIColor(0xF6F6F6))
VORLIX_PALETTE(lightBackground1, asUIColor(0xF8FAFC))
VORLIX_PALETTE(darkBackground, asUIColor(0xD8D8D8))
VORLIX_PALETTE(theme, asUIColor(0x0F4CA7))
VORLIX_PALETTE(lightTheme, asUIColor(0x6675BD))
VORLIX_PALETTE(disable, asUIColor(0xDCDFED))
VORLIX_PALETTE(themeText, asUIColor(0xFFFFFF))
VORLIX_PALETTE(text, asUIColor(0x201F21))
VORLIX_PALETTE(subText, asUIColor(0x999999))
VORLIX_PALETTE(orangeText, asUIColor(0xFF7615))
VORLIX_PALETTE(orangeText1, asUIColor(0xFF801F))
VORLIX_PALETTE(orangeText2, asUIColor(0xFF9500))
VORLIX_PALETTE(shadow, asUIColor(0xDDE5E4))
VORLIX_PALETTE(cellShadow, asUIColor(0xE9EEFF))
VORLIX_PALETTE(cellShadow1, asUIColor(0xEEEEEE).withAlphaComponent(0.6))
VORLIX_PALETTE(border, asUIColor(0xEDEDED))
VORLIX_PALETTE(border1, asUIColor(0xF5F6F8))
VORLIX_PALETTE(border2, asUIColor(0xE9EDF7))
VORLIX_PALETTE(error, asUIColor(0xDB3E5C))
VORLIX_PALETTE(separator, asUIColor(0xEDEDED))
VORLIX_PALETTE(systemGreen, asUIColor(0x00B18D))
VORLIX_PALETTE(systemBlue, asUIColor(0x0180F3))
VORLIX_PALETTE(systemLightGreen, asUIColor(0xE6F7F4))
VORLIX_PALETTE(systemLightRed, asUIColor(0xFFE7EB))
VORLIX_PALETTE(systemLightBlue, systemBlue().withAlphaComponent(0.5))

const UIColor& Color::systemRed()
{
    return error();
}

const std::vector<RiseFallColor>& Color::riseFallColors()
{
    // Columns follow RiseFallColor: rise, fall, light rise, light fall. Row 0 has green rising and
    // red falling, row 1 swaps them, and rows 2 and 3 do the same with blue in place of green.
    static const std::vector<RiseFallColor> schemes{
        {systemGreen(), systemRed(), systemLightGreen(), systemLightRed()},
        {systemRed(), systemGreen(), systemLightRed(), systemLightGreen()},
        {systemBlue(), systemRed(), systemLightBlue(), systemLightRed()},
        {systemRed(), systemBlue(), systemLightRed(), systemLightBlue()},
    };
    return schemes;
}

// The index is not range-checked, so it must stay within 0 to 3, the rows of the table.
Color::Color() : riseFall(riseFallColors()[static_cast<std::size_t>(riseFallColorIndex())]) {}

void Color::reset()
{
    // Assigning reference wrappers rebinds them and leaves the palette colours untouched. A
    // reference obtained earlier from increase() stays valid but still names the former colour.
    riseFall = riseFallColors()[static_cast<std::size_t>(riseFallColorIndex())];
}

Color& Color::shared()
{
    static Color active;
    return active;
}

const UIColor& Color::increase()
{
    return shared().riseFall.increase;
}

const UIColor& Color::decrease()
{
    return systemRed();
}

const UIColor& Color::increaseBackground()
{
    return systemLightGreen();
}

const UIColor& Color::decreaseBackground()
{
    return systemLightRed();
}

#undef VORLIX_PALETTE
