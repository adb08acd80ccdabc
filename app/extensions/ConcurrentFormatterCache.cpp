/*
 * Hands out date and number formatters from three stores, each under its own reader-writer lock. A
 * date request builds a key, looks it up and returns a copy on a hit; on a miss it configures a
 * formatter with no lock held, registers it and reads it back. ISO formatters have their own map,
 * while pattern and style formatters share the other. The number formatter is a single object made
 * on demand.
 */
#include "app/extensions/ConcurrentFormatterCache.hpp"

#include <mutex>

namespace {

// Maps an ISO case to its date pattern. The isISO check comes first because fixed() is
// dereferenced right after it; an empty result makes the caller give up before it touches the
// cache.
std::optional<std::string> isoPattern(const DateFormatType& format)
{
    if (!format.isISO()) {
        return std::nullopt;
    }
    switch (*format.fixed()) {
    case DateFormatType::isoYear: return "yyyy";
    case DateFormatType::isoYearMonth: return "yyyy-MM";
    case DateFormatType::isoDate: return "yyyy-MM-dd";
    case DateFormatType::isoDateTime: return "yyyy-MM-dd'T'HH:mm:ssXXX"; // "Z" at offset 0
    case DateFormatType::isoDateTimeFull: return "yyyy-MM-dd'T'HH:mm:ss.SSSXXX";
    default: return std::nullopt;
    }
}

} // namespace

ConcurrentFormatterCache& ConcurrentFormatterCache::shared()
{
    static ConcurrentFormatterCache cache;
    return cache;
}

void ConcurrentFormatterCache::put(Store& store, const Key& key, const DateFormatter& formatter)
{
    // Exclusive, because inserting changes the map's structure while readers might be walking it.
    std::unique_lock lock(store.mutex);
    store.formatters.insert_or_assign(key, formatter);
}

std::optional<DateFormatter> ConcurrentFormatterCache::get(const Store& store, const Key& key)
{
    std::shared_lock lock(store.mutex);
    const auto found = store.formatters.find(key);
    if (found == store.formatters.end()) {
        return std::nullopt;
    }
    // The copy is made before the lock is released, so a writer replacing this entry cannot
    // disturb it.
    return found->second;
}

void ConcurrentFormatterCache::registerISO(const Key& key, const DateFormatter& formatter)
{
    put(iso_, key, formatter);
}

void ConcurrentFormatterCache::register_(const Key& key, const DateFormatter& formatter)
{
    put(dates_, key, formatter);
}

std::optional<DateFormatter> ConcurrentFormatterCache::retrieveISO(const Key& key) const
{
    return get(iso_, key);
}

std::optional<DateFormatter> ConcurrentFormatterCache::retrieve(const Key& key) const
{
    return get(dates_, key);
}

std::optional<NumberFormatter> ConcurrentFormatterCache::retrieve() const
{
    // Held while the formatter is copied, as creation writes the pointer under the same mutex.
    std::shared_lock lock(numberMutex_);
    return number_ ? std::optional<NumberFormatter>(*number_) : std::nullopt;
}

std::optional<DateFormatter> ConcurrentFormatterCache::cachedISOFormatter(const DateFormatType& format,
                                                                          const TimeZoneType& timeZone,
                                                                          const std::string& locale)
{
    const auto pattern = isoPattern(format);
    if (!pattern) {
        return std::nullopt;
    }
    const auto zone = timeZone.timeZone();
    // The zone stays absent in the key when the choice gives none, so that request and one naming
    // GMT outright have separate entries. The locale is part of the key although the formatter
    // below is always en_US_POSIX: two locales give two entries with equal settings.
    const Key key{.pattern = format.stringFormat(),
                  .timeZone = zone ? std::optional<std::string>(zone->identifier()) : std::nullopt,
                  .locale = locale};
    if (auto found = retrieveISO(key)) {
        return found;
    }
    DateFormatter formatter;
    // A fixed locale keeps digits and field texts independent of the user's language, as
    // machine-readable dates need.
    formatter.setLocale("en_US_POSIX");
    formatter.setCalendar("gregorian");
    formatter.setLenient(false);
    formatter.setTimeZone(zone.value_or(TimeZone("GMT")));
    formatter.setDateFormat(*pattern);
    registerISO(key, formatter);
    // Reads the store again instead of returning the local object, so after a race the caller may
    // get the other thread's equal formatter.
    return retrieveISO(key);
}

std::optional<DateFormatter> ConcurrentFormatterCache::cachedFormatter(const std::string& format,
                                                                       const TimeZone& timeZone,
                                                                       const std::string& locale, bool isLenient)
{
    // The styles keep their default of -1 here, while style keys leave the pattern empty and carry
    // the style numbers; this keeps the two kinds apart in their shared map. Any setting that
    // affects the formatter must be in the key, or callers would receive one configured for
    // somebody else.
    const Key key{.pattern = format, .timeZone = timeZone.identifier(), .locale = locale, .lenient = isLenient};
    if (auto found = retrieve(key)) {
        return found;
    }
    DateFormatter formatter;
    formatter.setCalendar("gregorian");
    formatter.setDateFormat(format);
    formatter.setTimeZone(timeZone);
    formatter.setLocale(locale);
    formatter.setLenient(isLenient);
    register_(key, formatter);
    return retrieve(key);
}

std::optional<DateFormatter> ConcurrentFormatterCache::cachedFormatter(DateFormatter::Style dateStyle,
                                                                       DateFormatter::Style timeStyle,
                                                                       bool doesRelativeDateFormatting,
                                                                       const TimeZone& timeZone,
                                                                       const std::string& locale, bool isLenient)
{
    const Key key{.dateStyle = static_cast<int>(dateStyle),
                  .timeStyle = static_cast<int>(timeStyle),
                  .relative = doesRelativeDateFormatting,
                  .timeZone = timeZone.identifier(),
                  .locale = locale,
                  .lenient = isLenient};
    if (auto found = retrieve(key)) {
        return found;
    }
    DateFormatter formatter;
    formatter.setCalendar("gregorian");
    formatter.setLocale(locale);
    formatter.setDateStyle(dateStyle);
    formatter.setTimeStyle(timeStyle);
    formatter.setDoesRelativeDateFormatting(doesRelativeDateFormatting);
    formatter.setTimeZone(timeZone);
    formatter.setLenient(isLenient);
    register_(key, formatter);
    return retrieve(key);
}

std::optional<NumberFormatter> ConcurrentFormatterCache::cachedNumberFormatter()
{
    {
        // The inner block ends the exclusive lock before retrieve() takes the shared one:
        // std::shared_mutex is not recursive, and locking it twice on one thread may deadlock. The
        // null check sits under the lock so that only one thread creates the formatter.
        std::unique_lock lock(numberMutex_);
        if (!number_) {
            number_ = std::make_unique<NumberFormatter>();
        }
    }
    return retrieve();
}
