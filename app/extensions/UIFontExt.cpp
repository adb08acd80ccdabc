/*
 * Builds the app's fonts by weight: the Roboto functions ask for a named face and fall back on the
 * system functions here.
 */
#include "app/extensions/UIFontExt.hpp"

UIFont UIFontExt::system(CGFloat size) { return UIFont::systemFont(size, UIFontWeight::regular); }
UIFont UIFontExt::semibold(CGFloat size) { return UIFont::systemFont(size, UIFontWeight::semibold); }
UIFont UIFontExt::bold(CGFloat size) { return UIFont::systemFont(size, UIFontWeight::bold); }
UIFont UIFontExt::medium(CGFloat size) { return UIFont::systemFont(size, UIFontWeight::medium); }

UIFont UIFontExt::roboto(CGFloat size)
{
    // The argument of value_or is evaluated before the call, so the system font is built even when
    // the face loads.
    return UIFont::font("Roboto-Regular", size).value_or(system(size));
}

UIFont UIFontExt::roboto_medium(CGFloat size)
{
    return UIFont::font("Roboto-Medium", size).value_or(medium(size));
}

UIFont UIFontExt::roboto_bold(CGFloat size)
{
    return UIFont::font("Roboto-Bold", size).value_or(bold(size));
}

UIFont UIFontExt::roboto_bold_Italic(CGFloat size)
{
    return UIFont::font("Roboto-BoldItalic", size).value_or(bold(size));
}
