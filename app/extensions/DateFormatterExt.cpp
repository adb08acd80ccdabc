/*
 * Wraps the seconds in a Date and lets the formatter's settings decide the text.
 */
#include "app/extensions/DateFormatterExt.hpp"

std::string string(const DateFormatter& formatter, double from)
{
    return formatter.string(Date{from});
}
