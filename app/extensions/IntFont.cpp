/*
 * Looks up a named font and falls back to the system font of the same size.
 */
#include "app/extensions/IntFont.hpp"

UIFont plainFont(int size)
{
    return UIFont::font("PingFangSC-Regular", size).value_or(UIFont::systemFont(size));
}

UIFont bold(int size)
{
    return UIFont::font("PingFangSC-Medium", size).value_or(UIFont::boldSystemFont(size));
}
