#pragma once
// The place of a row in a table or of an item in a collection: a section and a position in it.
//
//     IndexPath path{.section = 1, .row = 2};
//     collection->cellForItem(IndexPath{.section = 0, .row = 4}); // item() is row
#include <compare>
#include <cstddef>
#include <functional>

struct IndexPath {
    int section = 0;
    int row = 0;

    // A collection's name for the position in the section.
    int item() const { return row; }

    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

template <>
struct std::hash<IndexPath> {
    std::size_t operator()(const IndexPath& path) const noexcept
    {
        return std::hash<long long>()((static_cast<long long>(path.section) << 32) ^ static_cast<unsigned>(path.row));
    }
};
