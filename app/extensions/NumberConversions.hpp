#pragma once
// Double.toDate() and the asNumber() family of Double, CGFloat, Int and Float.
#include "platform/foundation/Date.hpp"
#include "platform/foundation/NSNumber.hpp"

#include <concepts>

// The date that many seconds after 1970-01-01 00:00:00 UTC.
inline Date toDate(double self)
{
    return Date{self};
}

// A platform number holding the value: a Double (and a CGFloat, which is a double here) as
// double precision, a Float as single precision, an Int as a 64-bit integer.
inline NSNumber asNumber(double self)
{
    return NSNumber(self);
}

inline NSNumber asNumber(float self)
{
    return NSNumber(self);
}

template <std::signed_integral I>
NSNumber asNumber(I self)
{
    return NSNumber(self);
}
