#include "platform/foundation/ClassName.hpp"
#include "platform/foundation/Object.hpp"

#include <gtest/gtest.h>

namespace feature {
class BaseCell : public NSObject {};
class BillCell : public BaseCell {};
template <class T>
class Box : public NSObject {};
} // namespace feature

namespace {

TEST(ClassNameTest, NamesTheDynamicClassQualifiedByTheModule)
{
    auto cell = make<feature::BillCell>();
    const feature::BaseCell& asBase = *cell;
    EXPECT_EQ(moduleQualifiedClassName(asBase), "Vorlix.BillCell");
    EXPECT_EQ(className(typeid(feature::BaseCell)), "BaseCell");
    EXPECT_EQ(className(typeid(feature::Box<feature::BillCell>)), "Box<feature::BillCell>");
}
} // namespace
