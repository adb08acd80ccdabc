/*
 * Turns dates into text and back with ICU objects built lazily from plain settings. A setter
 * changes its field and then drops the built objects; string() and date() take the engine's lock,
 * rebuild through prepareLocked() if needed and use the result. Styles are resolved to a pattern
 * as soon as they are set, so dateFormat_ drives both directions, and the styles themselves are
 * used again only for relative wording. The ISO 8601 formatter wraps a DateFormatter with a fixed
 * locale and calendar and one of three patterns.
 */
#include "platform/foundation/DateFormatter.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/internal/IcuText.hpp"

#include <mutex>
#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

// The cache behind the const methods string() and date(), which fill it on first use. The mutex
// therefore has to cover both the building and the use of the formats.
struct DateFormatter::Engine {
    std::mutex mutex;
    std::unique_ptr<icu::SimpleDateFormat> format; // of dateFormat; null until first use after a change
    bool failed = false;                            // the settings gave no formatter
    // Relative formatting only: ICU's relative format of the two styles, and the date style
    // alone with and without words (which tell whether a day has a word).
    std::unique_ptr<icu::DateFormat> relative;
    std::unique_ptr<icu::DateFormat> relativeDay;
    std::unique_ptr<icu::DateFormat> plainDay;
};

namespace {

using icu_text::utf16;
using icu_text::utf8;

// Adds the calendar as a locale keyword, so "en_US" with "buddhist" becomes
// en_US@calendar=buddhist. The status is not passed on: if ICU refuses the keyword, the locale
// comes back without it.
icu::Locale localeWithCalendar(const std::string& locale, const std::string& calendar)
{
    icu::Locale result(locale.c_str());
    UErrorCode status = U_ZERO_ERROR;
    result.setKeywordValue("calendar", calendar.c_str(), status);
    return result;
}

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style)
{
    switch (style) {
    case DateFormatter::Style::short_: return icu::DateFormat::kShort;
    case DateFormatter::Style::medium: return icu::DateFormat::kMedium;
    case DateFormatter::Style::long_: return icu::DateFormat::kLong;
    case DateFormatter::Style::full: return icu::DateFormat::kFull;
    case DateFormatter::Style::none: break;
    }
    return icu::DateFormat::kNone;
}

// 1950-01-01 00:00:00 UTC, in ICU's milliseconds: where two-digit years start.
constexpr UDate kTwoDigitYearStart = -631152000000.0;

} // namespace

DateFormatter::DateFormatter()
    : locale_(DeviceProfile::current().localeIdentifier), timeZone_(TimeZone::current()), engine_(std::make_unique<Engine>())
{
}

// Copies the settings only. The copy gets an engine of its own, so the two share neither lock nor
// formats, and it builds its formats at first use.
DateFormatter::DateFormatter(const DateFormatter& other)
    : dateFormat_(other.dateFormat_), dateStyle_(other.dateStyle_), timeStyle_(other.timeStyle_), locale_(other.locale_),
      timeZone_(other.timeZone_), calendar_(other.calendar_), lenient_(other.lenient_), relative_(other.relative_),
      engine_(std::make_unique<Engine>())
{
}

DateFormatter& DateFormatter::operator=(const DateFormatter& other)
{
    if (this != &other) {
        dateFormat_ = other.dateFormat_;
        dateStyle_ = other.dateStyle_;
        timeStyle_ = other.timeStyle_;
        locale_ = other.locale_;
        timeZone_ = other.timeZone_;
        calendar_ = other.calendar_;
        lenient_ = other.lenient_;
        relative_ = other.relative_;
        // This object keeps its engine and mutex; only the formats built for the former settings
        // go.
        settingsChanged();
    }
    return *this;
}

DateFormatter::~DateFormatter() = default;

// Has to run after the fields have changed, since the next use rebuilds from them. Clearing failed
// lets settings that gave no formatter be tried again. The lock guards the engine, not the setting
// fields.
void DateFormatter::settingsChanged()
{
    std::lock_guard lock(engine_->mutex);
    engine_->format.reset();
    engine_->relative.reset();
    engine_->relativeDay.reset();
    engine_->plainDay.reset();
    engine_->failed = false;
}

void DateFormatter::setDateFormat(std::string pattern)
{
    dateFormat_ = std::move(pattern);
    // With both styles none, a later setLocale() or setCalendar() leaves this pattern alone
    // instead of replacing it with a style's, and prepareLocked() builds no relative formats.
    dateStyle_ = Style::none;
    timeStyle_ = Style::none;
    settingsChanged();
}

void DateFormatter::setLocalizedDateFormatFromTemplate(std::string_view dateTemplate)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(localeWithCalendar(locale_, calendar_), status));
    // On failure the former format stays. On success the pattern goes through setDateFormat(), so
    // it counts as a fixed one: a later change of locale does not work it out again from the
    // template.
    if (U_FAILURE(status) || !generator) {
        return;
    }
    const icu::UnicodeString pattern = generator->getBestPattern(utf16(dateTemplate), status);
    if (U_SUCCESS(status)) {
        setDateFormat(utf8(pattern));
    }
}

void DateFormatter::applyStyles()
{
    // Also reached by setting one style to none while the other is none already, which wipes a
    // pattern given through setDateFormat().
    if (dateStyle_ == Style::none && timeStyle_ == Style::none) {
        dateFormat_.clear();
        return;
    }
    std::unique_ptr<icu::DateFormat> styled(icu::DateFormat::createDateTimeInstance(
        icuStyle(dateStyle_), icuStyle(timeStyle_), localeWithCalendar(locale_, calendar_)));
    // Only a SimpleDateFormat can tell its pattern; with any other result, null included,
    // dateFormat_ stays as it was.
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(styled.get())) {
        icu::UnicodeString pattern;
        dateFormat_ = utf8(simple->toPattern(pattern));
    }
}

void DateFormatter::setDateStyle(Style style)
{
    dateStyle_ = style;
    applyStyles();
    settingsChanged();
}

void DateFormatter::setTimeStyle(Style style)
{
    timeStyle_ = style;
    applyStyles();
    settingsChanged();
}

void DateFormatter::setLocale(std::string identifier)
{
    locale_ = std::move(identifier);
    // A pattern set by hand is kept across locales; only the names and digits written for its
    // fields follow the new one.
    if (dateStyle_ != Style::none || timeStyle_ != Style::none) {
        applyStyles(); // the styles' pattern is the locale's
    }
    settingsChanged();
}

void DateFormatter::setTimeZone(TimeZone zone)
{
    timeZone_ = std::move(zone);
    settingsChanged();
}

void DateFormatter::setCalendar(std::string identifier)
{
    calendar_ = std::move(identifier);
    if (dateStyle_ != Style::none || timeStyle_ != Style::none) {
        applyStyles();
    }
    settingsChanged();
}

void DateFormatter::setLenient(bool lenient)
{
    lenient_ = lenient;
    settingsChanged();
}

void DateFormatter::setDoesRelativeDateFormatting(bool relative)
{
    relative_ = relative;
    settingsChanged();
}

namespace {

// Returns null when ICU cannot make a format from the pattern and locale; prepareLocked() records
// that as failed.
std::unique_ptr<icu::SimpleDateFormat> buildFormat(const std::string& pattern, const std::string& locale,
                                                   const std::string& calendar, const TimeZone& zone, bool lenient)
{
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(utf16(pattern), localeWithCalendar(locale, calendar), status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // An unknown identifier gives ICU's "Etc/Unknown", which is GMT.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(utf16(zone.identifier())));
    format->setLenient(lenient);
    format->set2DigitYearStart(kTwoDigitYearStart, status);
    return format;
}

// ICU's format of the two styles (relative: with words for nearby days), in the zone, with the
// first letter of a word in upper case ("Today") as the platform writes it.
std::unique_ptr<icu::DateFormat> buildStyled(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle,
                                             bool relative, const std::string& locale, const std::string& calendar,
                                             const TimeZone& zone)
{
    int style = icuStyle(dateStyle);
    // kRelative is a flag bit added to the style. It needs a real date style, because kNone is -1
    // and has every bit set already; prepareLocked() asks for relative formats only with a date
    // style.
    if (relative) {
        style |= icu::DateFormat::kRelative;
    }
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        static_cast<icu::DateFormat::EStyle>(style), icuStyle(timeStyle), localeWithCalendar(locale, calendar)));
    if (!format) {
        return nullptr;
    }
    format->adoptTimeZone(icu::TimeZone::createTimeZone(utf16(zone.identifier())));
    UErrorCode status = U_ZERO_ERROR;
    format->setContext(UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
    return format;
}

std::string formatted(const icu::DateFormat& format, UDate millis)
{
    icu::UnicodeString out;
    format.format(millis, out);
    return utf8(out);
}

// Calendar days from `from` to `to` in the format's calendar and zone.
int daysBetween(const icu::DateFormat& format, UDate from, UDate to)
{
    // Works on a clone, because setting a time on the format's own calendar would change the
    // shared format.
    std::unique_ptr<icu::Calendar> calendar(format.getCalendar()->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(from, status);
    // The Julian day changes at local midnight, so 23:59 to 00:01 counts as one day though only
    // two minutes pass. A failure counts as 0 days, which leaves the date unmoved in string().
    const int first = calendar->get(UCAL_JULIAN_DAY, status);
    calendar->setTime(to, status);
    const int second = calendar->get(UCAL_JULIAN_DAY, status);
    return U_SUCCESS(status) ? second - first : 0;
}

UDate addingDays(const icu::DateFormat& format, UDate millis, int days)
{
    std::unique_ptr<icu::Calendar> calendar(format.getCalendar()->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millis, status);
    // Moves the day field rather than adding 86400 seconds a day, which keeps the wall-clock time
    // when daylight saving starts or ends in between.
    calendar->add(UCAL_DATE, days, status);
    const UDate result = calendar->getTime(status);
    return U_SUCCESS(status) ? result : millis;
}

enum class SymbolKind { weekdays, months };

// FORMAT asks for names as they are written inside a date, which some languages inflect
// differently from names standing alone. The list is empty if ICU has no symbols for the locale.
std::vector<std::string> symbols(const std::string& locale, const std::string& calendar, SymbolKind kind,
                                 icu::DateFormatSymbols::DtWidthType width)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols names(localeWithCalendar(locale, calendar), status);
    if (U_FAILURE(status)) {
        return {};
    }
    int32_t count = 0;
    const icu::UnicodeString* list = kind == SymbolKind::weekdays
                                         ? names.getWeekdays(count, icu::DateFormatSymbols::FORMAT, width)
                                         : names.getMonths(count, icu::DateFormatSymbols::FORMAT, width);
    std::vector<std::string> result;
    // ICU's weekday list keeps entry 0 empty so that UCAL_SUNDAY (1) indexes Sunday.
    for (int32_t i = kind == SymbolKind::weekdays ? 1 : 0; i < count; ++i) {
        result.push_back(utf8(list[i]));
    }
    return result;
}

} // namespace

std::vector<std::string> DateFormatter::weekdaySymbols() const
{
    return symbols(locale_, calendar_, SymbolKind::weekdays, icu::DateFormatSymbols::WIDE);
}

std::vector<std::string> DateFormatter::shortWeekdaySymbols() const
{
    return symbols(locale_, calendar_, SymbolKind::weekdays, icu::DateFormatSymbols::ABBREVIATED);
}

std::vector<std::string> DateFormatter::veryShortWeekdaySymbols() const
{
    return symbols(locale_, calendar_, SymbolKind::weekdays, icu::DateFormatSymbols::NARROW);
}

std::vector<std::string> DateFormatter::monthSymbols() const
{
    return symbols(locale_, calendar_, SymbolKind::months, icu::DateFormatSymbols::WIDE);
}

std::vector<std::string> DateFormatter::shortMonthSymbols() const
{
    return symbols(locale_, calendar_, SymbolKind::months, icu::DateFormatSymbols::ABBREVIATED);
}

std::vector<std::string> DateFormatter::veryShortMonthSymbols() const
{
    return symbols(locale_, calendar_, SymbolKind::months, icu::DateFormatSymbols::NARROW);
}

void DateFormatter::prepareLocked() const
{
    // A failed build is remembered too, so settings that give no formatter are not tried again at
    // each call, only after settingsChanged().
    if (engine_->format || engine_->failed) {
        return;
    }
    engine_->format = buildFormat(dateFormat_, locale_, calendar_, timeZone_, lenient_);
    if (relative_ && dateStyle_ != Style::none && engine_->format) {
        engine_->relative = buildStyled(dateStyle_, timeStyle_, true, locale_, calendar_, timeZone_);
        engine_->relativeDay = buildStyled(dateStyle_, Style::none, true, locale_, calendar_, timeZone_);
        engine_->plainDay = buildStyled(dateStyle_, Style::none, false, locale_, calendar_, timeZone_);
        // All or nothing: string() checks only format and relative before it uses the two day
        // formats, so if one of the three is missing the whole engine counts as failed.
        if (!engine_->relative || !engine_->relativeDay || !engine_->plainDay) {
            engine_->format.reset();
        }
    }
    engine_->failed = !engine_->format;
}

std::string DateFormatter::string(Date date) const
{
    if (dateFormat_.empty()) {
        return {};
    }
    std::lock_guard lock(engine_->mutex);
    prepareLocked();
    if (!engine_->format) {
        return {};
    }
    const UDate millis = date.timeIntervalSince1970 * 1000.0;
    if (engine_->relative) {
        // ICU words a day against the system's clock; the app's clock (Date::now()) may be another
        // (tests run a virtual one). The date is moved by the days between the two "todays", so
        // that ICU finds the word the app's today calls for, at the same wall-clock time.
        const UDate systemNow = icu::Calendar::getNow();
        // Say the app's today is 2026-01-01 and the system's is 2026-03-02, 60 days later. The
        // date 2025-12-31 then moves to 2026-03-01, which ICU calls yesterday, as it is for the
        // app.
        const UDate moved = addingDays(*engine_->format, millis,
                                       daysBetween(*engine_->format, Date::now().timeIntervalSince1970 * 1000.0, systemNow));
        // Equal texts mean the locale has no word for that day. The unmoved date is then formatted
        // below, since the moved one would print a wrong day.
        if (formatted(*engine_->relativeDay, moved) != formatted(*engine_->plainDay, moved)) {
            return formatted(*engine_->relative, moved);
        }
    }
    return formatted(*engine_->format, millis);
}

std::optional<Date> DateFormatter::date(std::string_view text) const
{
    if (dateFormat_.empty()) {
        return std::nullopt;
    }
    std::lock_guard lock(engine_->mutex);
    prepareLocked();
    if (!engine_->format) {
        return std::nullopt;
    }
    const icu::UnicodeString input = utf16(text);
    std::unique_ptr<icu::Calendar> calendar(engine_->format->getCalendar()->clone());
    // The fields the pattern does not name default to 2000-01-01 00:00:00 in the zone.
    calendar->clear();
    // This call leaves the milliseconds alone; clear() has already zeroed them, so they do not
    // leak in from the cloned calendar.
    calendar->set(2000, UCAL_JANUARY, 1, 0, 0, 0);
    icu::ParsePosition position(0);
    engine_->format->parse(input, *calendar, position);
    // The whole text has to be used up: "2024-3x" under "yyyy-MM" stops at index 6 of 7 and is
    // refused. The index counts UTF-16 units, hence the comparison with input and not with text.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || input.isEmpty()) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt; // a field out of range in strict mode ("2024-02-30")
    }
    return Date{millis / 1000.0};
}

// The fixed locale and calendar keep the device's settings out of the text. The wrapped formatter
// has no pattern, and would give empty text, until setFormatOptions() runs.
ISO8601DateFormatter::ISO8601DateFormatter()
{
    formatter_.setLocale("en_US_POSIX");
    formatter_.setCalendar("gregorian");
    formatter_.setTimeZone(TimeZone("GMT"));
    setFormatOptions({});
}

// The date-only option wins when both are set. Such a text reads as midnight in the formatter's
// zone. XXX writes "Z" for a zero offset and a form like "-05:00" otherwise.
void ISO8601DateFormatter::setFormatOptions(Options options)
{
    options_ = options;
    if (options.withFullDateOnly) {
        formatter_.setDateFormat("yyyy-MM-dd");
    } else if (options.withFractionalSeconds) {
        formatter_.setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSSXXX");
    } else {
        formatter_.setDateFormat("yyyy-MM-dd'T'HH:mm:ssXXX");
    }
}
