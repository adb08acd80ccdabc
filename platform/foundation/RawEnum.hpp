#pragma once
// Enumerations with raw values, as the platform's `enum X: String` / `enum X: Int`.
// An enumeration lists its cases and raw values once, in a specialisation of RawValues:
//
//     enum class CommonStatus { success, pending, failure };
//     template <> struct RawValues<CommonStatus> {
//         static constexpr std::pair<CommonStatus, std::string_view> table[] = {
//             {CommonStatus::success, "SUCCESS"}, {CommonStatus::pending, "PENDING"},
//             {CommonStatus::failure, "FAILURE"}};
//     };
//
// rawValue(CommonStatus::pending) is "PENDING"; fromRaw<CommonStatus>("PENDING") is the case,
// or nothing for any other text (exact, case-sensitive), as the platform's failable
// init(rawValue:). The documented fallback is spelt where it applies:
// fromRaw<CommonStatus>(text).value_or(CommonStatus::success).
#include <array>
#include <iterator>
#include <optional>
#include <utility>

template <class E>
struct RawValues; // specialised next to each enumeration

template <class E>
constexpr auto rawValue(E value)
{
    for (const auto& [item, raw] : RawValues<E>::table) {
        if (item == value) {
            return raw;
        }
    }
    return decltype(RawValues<E>::table[0].second){}; // unreachable for a complete table
}

template <class E, class Raw>
constexpr std::optional<E> fromRaw(const Raw& raw)
{
    for (const auto& [item, value] : RawValues<E>::table) {
        if (value == raw) {
            return item;
        }
    }
    return std::nullopt;
}

// Every case, in the order of the table (the platform's allCases).
template <class E>
constexpr auto allCases()
{
    constexpr auto count = std::size(RawValues<E>::table);
    std::array<E, count> cases{};
    for (std::size_t i = 0; i < count; ++i) {
        cases[i] = RawValues<E>::table[i].first;
    }
    return cases;
}
