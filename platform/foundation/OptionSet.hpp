#pragma once
// Bit-set enumerations, as the platform's option sets (UIControlEvents, UIRectCorner, ...).
// An enumeration opts in once, next to its declaration, and gets |, &, ~ and contains():
//
//     enum class UIRectCorner : std::uint8_t { topLeft = 1, topRight = 2, bottomLeft = 4, bottomRight = 8 };
//     template <> struct EnableBitOps<UIRectCorner> : std::true_type {};
//
//     auto top = UIRectCorner::topLeft | UIRectCorner::topRight;
//     contains(top, UIRectCorner::topRight)   // true: the sets share a bit
//     contains(top, UIRectCorner::bottomLeft) // false
//
// contains(set, flags) is true when the two share any bit, so it is never true for an empty
// flag value (a `none` or `normal` case). The operators work on the underlying integer and
// keep every bit, also those no case names.
#include <type_traits>

template <class E>
struct EnableBitOps : std::false_type {}; // specialised next to each bit-set enumeration

template <class E>
concept BitSetEnum = std::is_enum_v<E> && EnableBitOps<E>::value;

template <BitSetEnum E>
constexpr E operator|(E a, E b)
{
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(static_cast<U>(a) | static_cast<U>(b)));
}

template <BitSetEnum E>
constexpr E operator&(E a, E b)
{
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(static_cast<U>(a) & static_cast<U>(b)));
}

template <BitSetEnum E>
constexpr E operator~(E a)
{
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(~static_cast<U>(a)));
}

template <BitSetEnum E>
constexpr E& operator|=(E& a, E b)
{
    return a = a | b;
}

// Whether the set holds any of the given flags.
template <BitSetEnum E>
constexpr bool contains(E set, E flags)
{
    using U = std::underlying_type_t<E>;
    return (static_cast<U>(set) & static_cast<U>(flags)) != 0;
}
