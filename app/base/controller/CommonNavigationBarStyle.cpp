/*
 * Turns a bar style into a palette colour; white, like a value outside the enum, ends at the plain
 * background.
 */
#include "app/base/controller/CommonNavigationBarStyle.hpp"

#include "app/tools/Color.hpp"

const UIColor& color(CommonNavigationBarStyle style)
{
    switch (style) {
    case CommonNavigationBarStyle::white:
        break;
    case CommonNavigationBarStyle::lightgray:
        return Color::lightBackground();
    }
    return Color::background();
}
