#include "app/extensions/CommonTime.hpp"

#include "app/resources/R.hpp"

namespace {

// The unit words, one function per key under the name of the accessor R.hpp will carry.
std::string year() { return R::string::localized("Year"); }
std::string years() { return R::string::localized("Years"); }
std::string month() { return R::string::localized("Month"); }
std::string months() { return R::string::localized("Months"); }
std::string week() { return R::string::localized("Week"); }
std::string weeks() { return R::string::localized("Weeks"); }
std::string day() { return R::string::localized("Day"); }
std::string days() { return R::string::localized("Days"); }
std::string hour() { return R::string::localized("Hour"); }
std::string hours() { return R::string::localized("Hours"); }
std::string minute() { return R::string::localized("Minute"); }
std::string minutes() { return R::string::localized("Minutes"); }
std::string second() { return R::string::localized("Second"); }
std::string seconds() { return R::string::localized("Seconds"); }

std::string word(CommonTime unit, bool plural)
{
    switch (unit) {
    case CommonTime::year: return plural ? years() : year();
    case CommonTime::month: return plural ? months() : month();
    case CommonTime::week: return plural ? weeks() : week();
    case CommonTime::day: return plural ? days() : day();
    case CommonTime::hour: return plural ? hours() : hour();
    case CommonTime::minute: return plural ? minutes() : minute();
    case CommonTime::second: return plural ? seconds() : second();
    }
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
