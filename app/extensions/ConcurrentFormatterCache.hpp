#pragma once
// The process-wide cache of the date library's formatters, safe from any thread: a formatter is
// built once per key, and every caller gets its own copy (so callers may change theirs). Reads
// share a lock; a write takes it alone, and a read after a write sees it.
//
//     auto formatter = ConcurrentFormatterCache::shared().cachedFormatter("yyyy-MM-dd", TimeZone("UTC"));
//
// A key holds the texts themselves (pattern or styles, zone identifier, locale identifier) and
// the leniency, so a lenient and a strict reading of one pattern get their own formatters. Two
// threads that miss the same key both build one; the later replaces the earlier, and both get
// a usable copy. Entries are never removed.
#include "app/extensions/DateFormatTypes.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/NumberFormatter.hpp"

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>

class ConcurrentFormatterCache {
public:
    // The standard pattern, cachedFormatter's default.
    static constexpr const char* kStandardPattern = "EEE MMM dd HH:mm:ss Z yyyy";

    struct Key {
        std::string pattern = {};           // pattern and ISO formatters: the format text
        int dateStyle = -1;                 // style formatters: the two styles and the flag
        int timeStyle = -1;
        bool relative = false;
        std::optional<std::string> timeZone = {}; // the zone's identifier (nothing: the ISO default, GMT)
        std::string locale = {};
        bool lenient = false;
        auto operator<=>(const Key&) const = default;
    };

    // The date library's one cache (Date.cachedDateFormatters).
    static ConcurrentFormatterCache& shared();

    // The ISO formatter of an ISO case: en_US_POSIX, Gregorian, strict, in the zone (GMT when
    // the choice gives none). isoYear, which the platform would build from the year and
    // fractional-seconds options, is "yyyy". Nothing for a format that is not ISO.
    std::optional<DateFormatter> cachedISOFormatter(const DateFormatType& format, const TimeZoneType& timeZone,
                                                    const std::string& locale);
    // A pattern formatter (Gregorian).
    std::optional<DateFormatter> cachedFormatter(const std::string& format = kStandardPattern,
                                                 const TimeZone& timeZone = TimeZone::current(),
                                                 const std::string& locale = DeviceProfile::current().localeIdentifier,
                                                 bool isLenient = true);
    // A style formatter (Gregorian), with relative day words when asked.
    std::optional<DateFormatter> cachedFormatter(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle,
                                                 bool doesRelativeDateFormatting, const TimeZone& timeZone,
                                                 const std::string& locale, bool isLenient = true);
    // A number formatter with the platform's defaults (made at first use; the cache never
    // changes it).
    std::optional<NumberFormatter> cachedNumberFormatter();

    // The stores behind them: register replaces the entry; retrieve gives a copy or nothing.
    void registerISO(const Key& key, const DateFormatter& formatter);
    void register_(const Key& key, const DateFormatter& formatter);
    std::optional<DateFormatter> retrieveISO(const Key& key) const;
    std::optional<DateFormatter> retrieve(const Key& key) const;
    std::optional<NumberFormatter> retrieve() const;

private:
    struct Store {
        mutable std::shared_mutex mutex;
        std::map<Key, DateFormatter> formatters;
    };
    static void put(Store& store, const Key& key, const DateFormatter& formatter);
    static std::optional<DateFormatter> get(const Store& store, const Key& key);

    Store iso_;
    Store dates_; // pattern and style formatters
    mutable std::shared_mutex numberMutex_;
    std::unique_ptr<NumberFormatter> number_;
};
