#pragma once
// Numbers to text, as the platform's NumberFormatter (NSNumberFormatter), on ICU: a style (the
// locale's pattern for it), a locale ("en_US", "zh_Hans_CN"...; the device's by default), digit
// counts, the always-shown decimal separator, the separators, the currency symbol and a
// positive format in the number-pattern syntax of UTS #35 ("#,##0.00": groups of three, two
// required decimals; "0.###": up to three decimals).
//
//     NumberFormatter formatter;
//     formatter.setNumberStyle(NumberFormatter::Style::currency);
//     formatter.setLocale("en_US");
//     formatter.string(Decimal::fromString("-1234.5"));   // "-$1,234.50"
//
// Settings take effect in the order they are made, as on the platform: a positive format
// brings the digit counts and the separator display its pattern describes, replacing those set
// before it (setMinimumFractionDigits(4) then setPositiveFormat("#,##0.00") formats 1234.5 as
// "1,234.50"), and a later setting changes them again. Negative numbers take "-" before the
// positive format. Setting the style or the locale starts again from the locale's pattern for
// the style; the separators and the currency symbol that were set stay. Spelled-out and
// ordinal styles have no pattern: digit counts and formats do not apply to them.
//
// Decimals are formatted exactly, all 38 digits (the platform goes through double); rounding
// to the shown digits is half to even; NaN is "NaN", infinity "∞".
//
// Building the locale's format is the costly part, so it is done lazily and only when needed:
// setting the style or the locale marks the format out of date, and the next use (formatting,
// reading or changing a digit setting) builds it once, however many settings came before.
// Setting a property to the value it already has changes nothing and builds nothing, so a
// formatter set up afresh before every use costs no more than one set up once.
//
// One formatter may be used from several threads at once (each use takes its lock); changing
// its settings while another thread formats with it is the caller's fault, as on the platform.
#include "platform/foundation/Decimal.hpp"
#include "platform/foundation/NSNumber.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class NumberFormatter {
public:
    enum class Style {
        none,    // whole numbers, no grouping: 1234.5 is "1234"
        decimal, // "1,234.5" (up to three decimals)
        currency,
        percent,
        scientific,
        spellOut,
        ordinal,
        currencyISOCode,
        currencyPlural,
        currencyAccounting,
    };

    NumberFormatter(); // style none, the device's locale
    NumberFormatter(const NumberFormatter& other);
    NumberFormatter& operator=(const NumberFormatter& other);
    ~NumberFormatter();

    Style numberStyle() const { return style_; }
    void setNumberStyle(Style style);
    const std::string& localeIdentifier() const { return locale_; }
    void setLocale(std::string identifier);

    int minimumIntegerDigits() const;
    void setMinimumIntegerDigits(int digits);
    // Setting the minimum above the maximum raises the maximum. Counts are kept within 0...999.
    int minimumFractionDigits() const;
    void setMinimumFractionDigits(int digits);
    int maximumFractionDigits() const;
    void setMaximumFractionDigits(int digits);
    bool alwaysShowsDecimalSeparator() const;
    void setAlwaysShowsDecimalSeparator(bool shows);
    // The pattern for positive numbers; a pattern the syntax refuses changes nothing.
    std::string positiveFormat() const;
    void setPositiveFormat(std::string_view pattern);

    std::string decimalSeparator() const;
    void setDecimalSeparator(std::string separator);
    std::string groupingSeparator() const;
    void setGroupingSeparator(std::string separator);
    std::string currencyDecimalSeparator() const;
    void setCurrencyDecimalSeparator(std::string separator);
    std::string currencyGroupingSeparator() const;
    void setCurrencyGroupingSeparator(std::string separator);
    std::string currencySymbol() const;
    void setCurrencySymbol(std::string symbol);

    // string(from:): nothing when the number cannot be formatted.
    std::optional<std::string> string(const Decimal& number) const;
    std::optional<std::string> string(double number) const;
    std::optional<std::string> string(const NSNumber& number) const;

    // How many times formatters of this process built their format (all threads).
    static std::uint64_t buildCountForTesting();

private:
    struct Engine;
    enum class Symbol { decimalSeparator, groupingSeparator, currencyDecimalSeparator, currencyGroupingSeparator, currencySymbol };
    static constexpr int symbolCount = 5;

    std::string symbol(Symbol which) const;
    void setSymbol(Symbol which, std::string value);

    Style style_ = Style::none;
    std::string locale_;
    std::optional<std::string> symbols_[symbolCount]; // the ones set, applied again after a rebuild
    std::unique_ptr<Engine> engine_;
};

// The platform's Objective-C name of the same class.
using NSNumberFormatter = NumberFormatter;
