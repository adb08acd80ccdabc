// Bit-set enumerations that opt in to the set operators.
#include "platform/foundation/OptionSet.hpp"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

enum class Edge : std::uint8_t { none = 0, top = 1, left = 2, bottom = 4, right = 8 };
enum class Plain { a, b };

} // namespace

template <>
struct EnableBitOps<Edge> : std::true_type {};

namespace {

static_assert(BitSetEnum<Edge>);
static_assert(!BitSetEnum<Plain>); // only enumerations that opt in get the operators

TEST(OptionSetTest, OperatorsWorkOnTheBitsAndKeepUnnamedOnes)
{
    constexpr Edge vertical = Edge::top | Edge::bottom;
    static_assert(static_cast<int>(vertical) == 5);
    EXPECT_EQ(vertical & Edge::top, Edge::top);
    EXPECT_EQ(vertical & Edge::left, Edge::none);
    EXPECT_EQ(static_cast<std::uint8_t>(~Edge::top), 0xFE); // bits no case names stay
    EXPECT_EQ(~vertical & (Edge::left | Edge::top), Edge::left);

    Edge edges = Edge::none;
    edges |= Edge::right;
    edges |= Edge::left;
    EXPECT_EQ(edges, Edge::left | Edge::right);
}

TEST(OptionSetTest, ContainsMeansAnySharedBit)
{
    constexpr Edge vertical = Edge::top | Edge::bottom;
    EXPECT_TRUE(contains(vertical, Edge::bottom));
    EXPECT_TRUE(contains(vertical, Edge::bottom | Edge::left));
    EXPECT_FALSE(contains(vertical, Edge::left));
    EXPECT_FALSE(contains(vertical, Edge::none)); // never true for the empty set
}

} // namespace
