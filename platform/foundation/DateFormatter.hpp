#pragma once
// Dates to text and back, as the platform's DateFormatter, on ICU: a UTS #35 pattern
// ("yyyy-MM-dd HH:mm:ss", "MMM d, yyyy") or date and time styles, a locale (the device's:
// "en_US" by default), a time zone (the device's: TimeZone::current()) and a calendar
// ("gregorian" unless set). Parsing is strict unless setLenient(true): the whole text must fit
// the pattern ("yyyy-MM" reads "2024-3", not "2024-3x" nor "2024-13"); fields the pattern does
// not have come from 2000-01-01 00:00:00 in the formatter's zone. Two-digit years ("yy") read
// into 1950...2049. With relative formatting and a date style, the days next to today (by
// Date::now()) are written in the locale's words ("Today", "Yesterday, 9:30 AM"; some locales
// have words two days out); other dates as the styles write them. Reading takes the styles'
// pattern (words are not read).
//
// One formatter may be used from several threads at once (each use takes its lock); changing
// its settings while another thread uses it is the caller's fault, as on the platform.
#include "platform/foundation/Date.hpp"
#include "platform/foundation/TimeZone.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DateFormatter {
public:
    // The platform's styles; `short` and `long` are C++ keywords.
    enum class Style { none, short_, medium, long_, full };

    DateFormatter(); // the device's locale and time zone, Gregorian, no format yet
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    ~DateFormatter();

    const std::string& dateFormat() const { return dateFormat_; }
    void setDateFormat(std::string pattern);
    // The locale's own pattern for a skeleton of fields ("yMMMd" is "MMM d, y" in en_US).
    void setLocalizedDateFormatFromTemplate(std::string_view dateTemplate);

    // Setting a style replaces dateFormat with the locale's pattern for the two styles; both
    // none leaves the format empty (string() then gives "").
    Style dateStyle() const { return dateStyle_; }
    void setDateStyle(Style style);
    Style timeStyle() const { return timeStyle_; }
    void setTimeStyle(Style style);

    const std::string& localeIdentifier() const { return locale_; }
    void setLocale(std::string identifier); // "en_US", "en_US_POSIX", "zh_Hans_CN"...
    const TimeZone& timeZone() const { return timeZone_; }
    void setTimeZone(TimeZone zone);
    const std::string& calendarIdentifier() const { return calendar_; }
    void setCalendar(std::string identifier); // "gregorian", "buddhist", "japanese"...
    bool isLenient() const { return lenient_; }
    void setLenient(bool lenient);
    bool doesRelativeDateFormatting() const { return relative_; }
    void setDoesRelativeDateFormatting(bool relative);

    // The locale's names in its calendar: weekdays Sunday first, months January first; in
    // full, abbreviated and shortest ("Sunday", "Sun", "S").
    std::vector<std::string> weekdaySymbols() const;
    std::vector<std::string> shortWeekdaySymbols() const;
    std::vector<std::string> veryShortWeekdaySymbols() const;
    std::vector<std::string> monthSymbols() const;
    std::vector<std::string> shortMonthSymbols() const;
    std::vector<std::string> veryShortMonthSymbols() const;

    std::string string(Date date) const;                  // string(from:)
    std::optional<Date> date(std::string_view text) const; // date(from:)

private:
    struct Engine;
    void settingsChanged();
    void applyStyles();
    // Builds the ICU formatters for the settings, unless built (call with the lock held).
    void prepareLocked() const;

    std::string dateFormat_;
    Style dateStyle_ = Style::none;
    Style timeStyle_ = Style::none;
    std::string locale_;
    TimeZone timeZone_;
    std::string calendar_ = "gregorian";
    bool lenient_ = false;
    bool relative_ = false;
    std::unique_ptr<Engine> engine_; // the ICU formatter for these settings, built at first use
};

// ISO 8601 texts as the platform's ISO8601DateFormatter writes them: "2024-03-05T12:00:00Z"
// in GMT (the default), "2024-03-05T07:00:00-05:00" in another zone; fractional seconds
// ("...:00.123Z") only with withFractionalSeconds, and then required when reading.
class ISO8601DateFormatter {
public:
    struct Options {
        bool withFractionalSeconds = false;
        bool withFullDateOnly = false; // "2024-03-05"
    };

    ISO8601DateFormatter();
    const Options& formatOptions() const { return options_; }
    void setFormatOptions(Options options);
    const TimeZone& timeZone() const { return formatter_.timeZone(); }
    void setTimeZone(TimeZone zone) { formatter_.setTimeZone(std::move(zone)); }

    std::string string(Date date) const { return formatter_.string(date); }
    std::optional<Date> date(std::string_view text) const { return formatter_.date(text); }

private:
    Options options_;
    DateFormatter formatter_;
};
