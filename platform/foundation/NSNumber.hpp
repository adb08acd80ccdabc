#pragma once
// A platform number object (NSNumber) as a value. It keeps the kind it was made from: a 64-bit
// integer ("q"), a single-precision ("f") or a double-precision ("d") floating-point number, and
// reads as any of them.
#include <concepts>
#include <cstdint>

class NSNumber {
public:
    NSNumber() = default; // the integer 0
    explicit NSNumber(double value) : kind_(Kind::double_), real_(value) {}
    explicit NSNumber(float value) : kind_(Kind::float_), real_(value) {}
    template <std::signed_integral I>
    explicit NSNumber(I value) : kind_(Kind::integer), integer_(value)
    {
    }

    // The platform's type code of the stored kind: "q", "f" or "d".
    const char* objCType() const { return kind_ == Kind::integer ? "q" : kind_ == Kind::float_ ? "f" : "d"; }
    bool isInteger() const { return kind_ == Kind::integer; }

    double doubleValue() const { return kind_ == Kind::integer ? static_cast<double>(integer_) : real_; }
    float floatValue() const { return static_cast<float>(doubleValue()); }
    // Toward zero, saturating at the 64-bit limits; NaN is 0.
    std::int64_t integerValue() const
    {
        if (kind_ == Kind::integer) {
            return integer_;
        }
        if (!(real_ == real_)) {
            return 0;
        }
        if (real_ >= 9223372036854775807.0) {
            return INT64_MAX;
        }
        if (real_ <= -9223372036854775808.0) {
            return INT64_MIN;
        }
        return static_cast<std::int64_t>(real_);
    }

private:
    enum class Kind { integer, float_, double_ };
    Kind kind_ = Kind::integer;
    std::int64_t integer_ = 0;
    double real_ = 0; // a float is stored exactly as a double
};
