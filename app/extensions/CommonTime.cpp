/*
 * Joins a number or ready text to a localized unit word. Both public functions get the word from
 * one switch and differ only in who picks the plural: the count itself or the caller.
 */
#include "app/extensions/CommonTime.hpp"

#include "app/resources/R.hpp"

namespace {

std::string word(CommonTime unit, bool plural)
{
    switch (unit) {
    case CommonTime::year: return plural ? RS::years() : RS::year();
    case CommonTime::month: return plural ? RS::months() : RS::month();
    case CommonTime::week: return plural ? RS::weeks() : RS::week();
    case CommonTime::day: return plural ? RS::days() : RS::day();
    case CommonTime::hour: return plural ? RS::hours() : RS::hour();
    case CommonTime::minute: return plural ? RS::minutes() : RS::minute();
    case CommonTime::second: return plural ? RS::seconds() : RS::second();
    }
    // Reached only by a value outside the enumerators; the caller's text then ends in its space.
    return {};
}

} // namespace

std::string format(CommonTime unit, std::int64_t count)
{
    return std::to_string(count) + " " + word(unit, count != 1);
}

std::string stringFormat(CommonTime unit, const std::string& text, bool plural)
{
    return text + " " + word(unit, plural);
}
