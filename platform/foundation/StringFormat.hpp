#pragma once
// The printf-style formatting the app uses (String(format:), stringWithFormat:), typed: the
// arguments are C++ values, never read through a C variadic list, so a wrong or user-supplied
// format cannot read memory it should not.
//
// Directives: "%%" and %[flags][width][.precision][length]conversion with flags "-", "0", "+",
// " ", "#"; length "h", "hh", "l", "ll", "q", "z" (ignored: every integer is 64-bit here);
// conversions d i u (integers), x X (hexadecimal), f F e E g G (reals; "%lf" is "%f"),
// @ (any argument in its text form), s (text), c (a character code).
// An integer given to a real directive is converted, and so is a real given to an integer one
// (truncated); text given to a number directive formats as 0. A directive without an argument
// writes nothing; an unknown directive is copied as it stands.
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

class FormatArgument {
public:
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    FormatArgument(I value)
    {
        if constexpr (std::is_signed_v<I>) {
            value_ = static_cast<std::int64_t>(value);
        } else {
            value_ = static_cast<std::uint64_t>(value);
        }
    }
    FormatArgument(bool value) : value_(std::int64_t{value ? 1 : 0}) {}
    FormatArgument(char value) : value_(std::string(1, value)) {}
    FormatArgument(double value) : value_(value) {}
    FormatArgument(float value) : value_(static_cast<double>(value)) {}
    FormatArgument(std::string value) : value_(std::move(value)) {}
    FormatArgument(std::string_view value) : value_(std::string(value)) {}
    FormatArgument(const char* value) : value_(std::string(value ? value : "(null)")) {}

    using Value = std::variant<std::int64_t, std::uint64_t, double, std::string>;
    const Value& value() const { return value_; }

private:
    Value value_;
};

std::string stringWithFormatArguments(std::string_view format, std::span<const FormatArgument> arguments);

template <class... Args>
std::string stringWithFormat(std::string_view format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return stringWithFormatArguments(format, {});
    } else {
        const FormatArgument arguments[] = {FormatArgument(args)...};
        return stringWithFormatArguments(format, arguments);
    }
}
