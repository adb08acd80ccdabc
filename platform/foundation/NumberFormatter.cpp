/*
 * Formats numbers as text with an ICU format that each formatter keeps in its Engine and builds on
 * first use. A new style or locale only marks that format out of date; Engine::current then
 * rebuilds it and puts the recorded symbols back, while digit counts and patterns live in the ICU
 * format alone and go with the old one. Reading, changing and formatting all go through current()
 * with the engine's mutex held. Settings that need a pattern reach the format by a cast to
 * DecimalFormat, which yields null for the rule-based styles.
 */
#include "platform/foundation/NumberFormatter.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/internal/IcuText.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

struct NumberFormatter::Engine {
    // Guards format and outOfDate, also in const methods, since these may build the format. It is
    // not recursive: code that holds it calls current() and formatted(), not a public method that
    // locks again.
    std::mutex mutex;
    std::unique_ptr<icu::NumberFormat> format; // null when the settings give no formatter
    bool outOfDate = true;                     // the style or the locale changed since it was built

    // Under the lock: the format, built first when it is out of date.
    icu::NumberFormat* current(const NumberFormatter& owner);

    // Digit counts, separator display and patterns exist only on pattern formats; the
    // spelled-out styles ignore them.
    template <class Result, class Read>
    Result read(const NumberFormatter& owner, Result fallback, Read read)
    {
        std::lock_guard lock(mutex);
        // The cast gives null both for a rule-based format and for a null one, so a failed build
        // also ends in the fallback.
        auto* decimal = dynamic_cast<icu::DecimalFormat*>(current(owner));
        return decimal ? read(*decimal) : fallback;
    }

    template <class Change>
    void change(const NumberFormatter& owner, Change change)
    {
        // An out-of-date format is built before the change is made. Changing the old one instead
        // would lose the setting at the next rebuild.
        std::lock_guard lock(mutex);
        if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(current(owner))) {
            change(*decimal);
        }
    }
};

namespace {

using icu_text::utf16;
using icu_text::utf8;

// ICU's own ceiling for digit counts.
constexpr int kMaxDigitCount = 999;

UNumberFormatStyle icuStyle(NumberFormatter::Style style)
{
    using Style = NumberFormatter::Style;
    // Style none shares the decimal format here and gets its own pattern in makeFormat, which
    // handles spellOut and ordinal before it calls this.
    switch (style) {
    case Style::currency: return UNUM_CURRENCY;
    case Style::percent: return UNUM_PERCENT;
    case Style::scientific: return UNUM_SCIENTIFIC;
    case Style::currencyISOCode: return UNUM_CURRENCY_ISO;
    case Style::currencyPlural: return UNUM_CURRENCY_PLURAL;
    case Style::currencyAccounting: return UNUM_CURRENCY_ACCOUNTING;
    case Style::none:
    case Style::decimal:
    case Style::spellOut:
    case Style::ordinal: break;
    }
    return UNUM_DECIMAL;
}

// The locale's format for a style, with nothing set yet.
std::unique_ptr<icu::NumberFormat> makeFormat(NumberFormatter::Style style, const std::string& locale)
{
    const icu::Locale icuLocale(locale.c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format;
    if (style == NumberFormatter::Style::spellOut || style == NumberFormatter::Style::ordinal) {
        format = std::make_unique<icu::RuleBasedNumberFormat>(
            style == NumberFormatter::Style::spellOut ? icu::URBNF_SPELLOUT : icu::URBNF_ORDINAL, icuLocale, status);
    } else {
        format.reset(icu::NumberFormat::createInstance(icuLocale, icuStyle(style), status));
    }
    // A constructor cannot return null, so for the rule-based formats only the status tells of a
    // failure; the unique_ptr then frees the unusable object.
    if (U_FAILURE(status) || !format) {
        return nullptr;
    }
    if (style == NumberFormatter::Style::none) {
        if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get())) {
            // The pattern "#" has no grouping and no decimals, and ICU rounds half to even: 1234.5
            // gives "1234" and 1235.5 gives "1236".
            decimal->applyPattern(u"#", status);
        }
    }
    return format;
}

icu::DecimalFormatSymbols::ENumberFormatSymbol icuSymbol(int which)
{
    // The order must follow NumberFormatter::Symbol, because symbol() and setSymbol() cast its
    // enumerators to this index: currencySymbol is 4 and finds kCurrencySymbol. A new enumerator
    // needs an entry here and a higher symbolCount.
    static constexpr icu::DecimalFormatSymbols::ENumberFormatSymbol table[] = {
        icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol,
        icu::DecimalFormatSymbols::kMonetarySeparatorSymbol, icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol,
        icu::DecimalFormatSymbols::kCurrencySymbol};
    return table[which];
}

void applySymbol(icu::DecimalFormat& format, int which, const std::string& value)
{
    // ICU hands out its symbols as const, so a copy is edited and given back. The other symbols
    // keep their values.
    icu::DecimalFormatSymbols symbols(*format.getDecimalFormatSymbols());
    symbols.setSymbol(icuSymbol(which), utf16(value));
    format.setDecimalFormatSymbols(symbols);
}

// The positive part of a pattern: up to the first ";" outside quotes.
std::string positivePart(const std::string& pattern)
{
    // "#,##0.00;(#)" is cut to "#,##0.00", while "0';'0;-0" gives "0';'0" because its first
    // semicolon is quoted. A doubled quote flips the flag twice and so leaves it as it was. Going
    // byte by byte is fine in UTF-8, where no byte of a longer character equals a quote or a
    // semicolon.
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\'') {
            quoted = !quoted;
        } else if (pattern[i] == ';' && !quoted) {
            return pattern.substr(0, i);
        }
    }
    return pattern;
}

// -3 becomes 0 and 5000 becomes 999.
int clampedCount(int digits) { return std::clamp(digits, 0, kMaxDigitCount); }

// Sets one digit setting or flag of the format only when it differs: ICU redoes its internal
// state on every set.
template <class Value, class Get, class Set>
void assign(icu::DecimalFormat& format, Get get, Set set, Value value)
{
    if (static_cast<Value>((format.*get)()) != value) {
        (format.*set)(value);
    }
}

// Shared by all formatters of the process. Relaxed order is enough because no other data is
// published through the counter.
std::atomic<std::uint64_t> builds{0};

} // namespace

// The pointer stays owned by the engine and may be used only while the lock is held, as a later
// rebuild or setPositiveFormat replaces the object.
icu::NumberFormat* NumberFormatter::Engine::current(const NumberFormatter& owner)
{
    if (outOfDate) {
        format = makeFormat(owner.style_, owner.locale_);
        if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get())) {
            for (int i = 0; i < symbolCount; ++i) {
                // An optional that holds an empty string counts as set and is applied; one without
                // a value leaves the locale's own symbol.
                if (owner.symbols_[i]) {
                    applySymbol(*decimal, i, *owner.symbols_[i]);
                }
            }
        }
        // Cleared even when makeFormat gave null, so a failing style and locale are not tried
        // again at each use. The format then stays null until one of them changes.
        outOfDate = false;
        builds.fetch_add(1, std::memory_order_relaxed);
    }
    return format.get();
}

std::uint64_t NumberFormatter::buildCountForTesting()
{
    return builds.load(std::memory_order_relaxed);
}

NumberFormatter::NumberFormatter() : locale_(DeviceProfile::current().localeIdentifier), engine_(std::make_unique<Engine>())
{
}

NumberFormatter::NumberFormatter(const NumberFormatter& other)
    : style_(other.style_), locale_(other.locale_), engine_(std::make_unique<Engine>())
{
    std::copy(std::begin(other.symbols_), std::end(other.symbols_), std::begin(symbols_));
    // A const method of the other formatter may be building its format on another thread, so its
    // engine is read only under its lock.
    std::lock_guard lock(other.engine_->mutex);
    engine_->outOfDate = other.engine_->outOfDate;
    if (other.engine_->format && !other.engine_->outOfDate) {
        // The clone carries digit counts and pattern, which are recorded nowhere else. When the
        // source is out of date nothing is cloned, and the copy builds its own format at first
        // use.
        engine_->format.reset(other.engine_->format->clone());
    }
}

NumberFormatter& NumberFormatter::operator=(const NumberFormatter& other)
{
    if (this != &other) {
        // The copy locks and releases the other engine before this one is locked, so two engine
        // mutexes are never held together. If copying throws, this formatter is still unchanged.
        NumberFormatter copy(other);
        style_ = copy.style_;
        locale_ = std::move(copy.locale_);
        std::move(std::begin(copy.symbols_), std::end(copy.symbols_), std::begin(symbols_));
        std::lock_guard lock(engine_->mutex);
        // Only the contents move: the engine keeps its own mutex, which cannot be moved.
        engine_->format = std::move(copy.engine_->format);
        engine_->outOfDate = copy.engine_->outOfDate;
    }
    return *this;
}

NumberFormatter::~NumberFormatter() = default;

void NumberFormatter::setNumberStyle(Style style)
{
    // Without this return, setting the same style again would throw away the digit counts and the
    // pattern set since the build.
    if (style == style_) {
        return;
    }
    style_ = style;
    std::lock_guard lock(engine_->mutex);
    engine_->outOfDate = true;
}

void NumberFormatter::setLocale(std::string identifier)
{
    // Identifiers are compared as text, so "en-US" after "en_US" counts as a change and causes a
    // rebuild.
    if (identifier == locale_) {
        return;
    }
    locale_ = std::move(identifier);
    std::lock_guard lock(engine_->mutex);
    engine_->outOfDate = true;
}

int NumberFormatter::minimumIntegerDigits() const
{
    return engine_->read(*this, 0, [](icu::DecimalFormat& format) { return format.getMinimumIntegerDigits(); });
}

void NumberFormatter::setMinimumIntegerDigits(int digits)
{
    engine_->change(*this, [&](icu::DecimalFormat& format) {
        assign(format, &icu::DecimalFormat::getMinimumIntegerDigits, &icu::DecimalFormat::setMinimumIntegerDigits,
               clampedCount(digits));
    });
}

int NumberFormatter::minimumFractionDigits() const
{
    return engine_->read(*this, 0, [](icu::DecimalFormat& format) { return format.getMinimumFractionDigits(); });
}

void NumberFormatter::setMinimumFractionDigits(int digits)
{
    engine_->change(*this, [&](icu::DecimalFormat& format) {
        assign(format, &icu::DecimalFormat::getMinimumFractionDigits, &icu::DecimalFormat::setMinimumFractionDigits,
               clampedCount(digits));
    });
}

int NumberFormatter::maximumFractionDigits() const
{
    return engine_->read(*this, 0, [](icu::DecimalFormat& format) { return format.getMaximumFractionDigits(); });
}

void NumberFormatter::setMaximumFractionDigits(int digits)
{
    engine_->change(*this, [&](icu::DecimalFormat& format) {
        // ICU lowers the minimum as well when it lies above the new maximum: with a minimum of 2,
        // setting 1 here makes both 1.
        assign(format, &icu::DecimalFormat::getMaximumFractionDigits, &icu::DecimalFormat::setMaximumFractionDigits,
               clampedCount(digits));
    });
}

bool NumberFormatter::alwaysShowsDecimalSeparator() const
{
    return engine_->read(*this, false, [](icu::DecimalFormat& format) { return format.isDecimalSeparatorAlwaysShown() != 0; });
}

void NumberFormatter::setAlwaysShowsDecimalSeparator(bool shows)
{
    engine_->change(*this, [&](icu::DecimalFormat& format) {
        // The cast makes the value the type that ICU's getter and setter use, so assign compares
        // like with like.
        assign(format, &icu::DecimalFormat::isDecimalSeparatorAlwaysShown,
               &icu::DecimalFormat::setDecimalSeparatorAlwaysShown, static_cast<UBool>(shows));
    });
}

std::string NumberFormatter::positiveFormat() const
{
    return engine_->read(*this, std::string(), [](icu::DecimalFormat& format) {
        icu::UnicodeString pattern;
        return positivePart(utf8(format.toPattern(pattern)));
    });
}

void NumberFormatter::setPositiveFormat(std::string_view pattern)
{
    // Locks directly instead of using change(), because the owned format itself is replaced and
    // not just altered.
    std::lock_guard lock(engine_->mutex);
    auto* decimal = dynamic_cast<icu::DecimalFormat*>(engine_->current(*this));
    if (!decimal) {
        return;
    }
    // Applied to a copy, so that a refused pattern leaves the format as it was.
    std::unique_ptr<icu::DecimalFormat> changed(decimal->clone());
    UErrorCode status = U_ZERO_ERROR;
    changed->applyPattern(utf16(pattern), status);
    if (U_SUCCESS(status)) {
        // The clone already has the symbols that were set, so they need not be applied again. From
        // here on decimal points to a destroyed object.
        engine_->format = std::move(changed);
    }
}

std::string NumberFormatter::symbol(Symbol which) const
{
    const auto index = static_cast<int>(which);
    std::lock_guard lock(engine_->mutex);
    if (const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(engine_->current(*this))) {
        // Read from the built format, so a symbol that was never set comes back as the locale's
        // own.
        return utf8(decimal->getDecimalFormatSymbols()->getSymbol(icuSymbol(index)));
    }
    // Without a pattern format there is only the recorded value to give, or an empty string when
    // none was set.
    return symbols_[index].value_or(std::string());
}

void NumberFormatter::setSymbol(Symbol which, std::string value)
{
    const auto index = static_cast<int>(which);
    std::lock_guard lock(engine_->mutex);
    // An out-of-date format takes the symbol when it is built.
    if (!engine_->outOfDate) {
        auto* decimal = dynamic_cast<icu::DecimalFormat*>(engine_->format.get());
        if (decimal && utf8(decimal->getDecimalFormatSymbols()->getSymbol(icuSymbol(index))) != value) {
            applySymbol(*decimal, index, value);
        }
    }
    // Recorded even when the format already shows this value: "." set under "en_US" must survive a
    // later change to "de_DE", whose own separator is ",". The move comes last because value is
    // still read above.
    symbols_[index] = std::move(value);
}

std::string NumberFormatter::decimalSeparator() const { return symbol(Symbol::decimalSeparator); }
void NumberFormatter::setDecimalSeparator(std::string separator) { setSymbol(Symbol::decimalSeparator, std::move(separator)); }
std::string NumberFormatter::groupingSeparator() const { return symbol(Symbol::groupingSeparator); }
void NumberFormatter::setGroupingSeparator(std::string separator) { setSymbol(Symbol::groupingSeparator, std::move(separator)); }
std::string NumberFormatter::currencyDecimalSeparator() const { return symbol(Symbol::currencyDecimalSeparator); }
// ICU takes the monetary separators for currency patterns, so currency styles follow this setting
// and not decimalSeparator.
void NumberFormatter::setCurrencyDecimalSeparator(std::string separator)
{
    setSymbol(Symbol::currencyDecimalSeparator, std::move(separator));
}
std::string NumberFormatter::currencyGroupingSeparator() const { return symbol(Symbol::currencyGroupingSeparator); }
void NumberFormatter::setCurrencyGroupingSeparator(std::string separator)
{
    setSymbol(Symbol::currencyGroupingSeparator, std::move(separator));
}
std::string NumberFormatter::currencySymbol() const { return symbol(Symbol::currencySymbol); }
void NumberFormatter::setCurrencySymbol(std::string symbol) { setSymbol(Symbol::currencySymbol, std::move(symbol)); }

namespace {

// Callers hold the engine's lock throughout, since format points into the engine.
std::optional<std::string> formatted(const icu::NumberFormat* format, const icu::Formattable& number)
{
    if (!format) {
        return std::nullopt;
    }
    icu::UnicodeString out;
    icu::FieldPosition position;
    UErrorCode status = U_ZERO_ERROR;
    format->format(number, out, position, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return utf8(out);
}

} // namespace

std::optional<std::string> NumberFormatter::string(const Decimal& number) const
{
    // Handled before the lock is taken, as the double overload locks the same mutex.
    if (number.isNaN()) {
        return string(std::numeric_limits<double>::quiet_NaN());
    }
    // The plain text of a decimal is ICU's decimal-number syntax: formatted digit for digit.
    const std::string digits = number.stringValue();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Formattable value(icu::StringPiece(digits.data(), static_cast<int32_t>(digits.size())), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    std::lock_guard lock(engine_->mutex);
    return formatted(engine_->current(*this), value);
}

std::optional<std::string> NumberFormatter::string(double number) const
{
    std::lock_guard lock(engine_->mutex);
    return formatted(engine_->current(*this), icu::Formattable(number));
}

std::optional<std::string> NumberFormatter::string(const NSNumber& number) const
{
    // Fractions go to the double overload, which takes the lock itself. Integers stay 64-bit
    // because a double is exact only up to 2^53: 9007199254740993 would come out ending in 992.
    if (!number.isInteger()) {
        return string(number.doubleValue());
    }
    std::lock_guard lock(engine_->mutex);
    return formatted(engine_->current(*this), icu::Formattable(static_cast<int64_t>(number.integerValue())));
}
