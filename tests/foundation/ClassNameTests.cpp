/*
 * Checks the names of classes and the class objects that stand for them: lookup by name, subclass
 * and instance questions, and creation without knowing the type. The small hierarchy in the
 * feature namespace supplies the cases: a cell with a base class and an interface, an unrelated
 * view, a template, and two classes that cannot be made without arguments or at all.
 */
#include "platform/foundation/AnyClass.hpp"
#include "platform/foundation/ClassName.hpp"
#include "platform/foundation/Object.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace feature {
// Not an NSObject, so it serves as a plain interface beside the real base class.
class RootDelegate {
public:
    virtual ~RootDelegate() = default;
};
// The two counters, here and in the derived cell, tell which setupViews ran. The call sits in
// initialize because a virtual call from a constructor would not reach the derived override.
class BaseCell : public NSObject {
protected:
    void initialize() override { setupViews(); }
    virtual void setupViews() { ++builtAsBase; }

public:
    int builtAsBase = 0;
};
class BillCell : public BaseCell, public RootDelegate {
protected:
    void setupViews() override { ++builtAsBill; }

public:
    int builtAsBill = 0;
};
class HeaderView : public NSObject {};
class Screen : public NSObject {
public:
    explicit Screen(int id) : id(id) {}
    int id;
};
class AbstractCard : public NSObject {
public:
    virtual int rows() const = 0;
};
template <class T>
class Box : public NSObject {};
} // namespace feature

namespace {

TEST(ClassNameTest, NamesTheDynamicClassQualifiedByTheModule)
{
    auto cell = make<feature::BillCell>();
    // The static type is now the base, yet the name has to be that of the object itself.
    const feature::BaseCell& asBase = *cell;
    EXPECT_EQ(moduleQualifiedClassName(asBase), "Vorlix.BillCell");
    EXPECT_EQ(className(typeid(feature::BaseCell)), "BaseCell");
    // Only the outer namespace is dropped; the template argument keeps its own.
    EXPECT_EQ(className(typeid(feature::Box<feature::BillCell>)), "Box<feature::BillCell>");
}

TEST(ClassNameTest, ClassObjectsAnswerKindOfQuestionsAndMakeInstances)
{
    AnyClass bill = AnyClass::of<feature::BillCell>();
    AnyClass base = AnyClass::of<feature::BaseCell>();
    AnyClass header = AnyClass::of<feature::HeaderView>();

    EXPECT_EQ(NSStringFromClass(bill), "Vorlix.BillCell");
    EXPECT_EQ(NSClassFromString("Vorlix.BillCell"), bill);
    EXPECT_EQ(NSClassFromString("Vorlix.NoSuchCell"), std::nullopt);

    // Subclasses count, the other way round and unrelated classes do not; interfaces answer
    // conformance.
    EXPECT_TRUE(bill.isSubclass(base));
    EXPECT_TRUE(bill.isSubclass(bill));
    EXPECT_FALSE(base.isSubclass(bill));
    EXPECT_FALSE(header.isSubclass(base));
    EXPECT_TRUE(bill.isSubclass<NSObject>());
    EXPECT_TRUE(bill.isSubclass<feature::RootDelegate>());
    EXPECT_FALSE(base.isSubclass<feature::RootDelegate>());

    // A list of any classes, filtered the way a table registers cells and skips the rest.
    std::vector<AnyClass> all{header, bill, AnyClass::of<feature::Screen>(), base};
    std::vector<std::string> cells;
    // The header and the screen fall out, and the rest keep the list's order, the derived cell
    // before its base.
    for (AnyClass type : all) {
        if (type.isSubclass(base)) {
            cells.push_back(type.name());
        }
    }
    EXPECT_EQ(cells, (std::vector<std::string>{"Vorlix.BillCell", "Vorlix.BaseCell"}));

    // Instances: kind-of includes subclasses; the factory runs the two-phase creation.
    auto made = bill.makeInstance();
    ASSERT_TRUE(made);
    EXPECT_TRUE(base.isInstance(*made));
    EXPECT_TRUE(bill.isInstance(*made));
    EXPECT_FALSE(header.isInstance(*made));
    auto asBill = std::dynamic_pointer_cast<feature::BillCell>(made);
    ASSERT_TRUE(asBill);
    // One and zero show that initialize ran once on the finished object and that the override
    // replaced the base version.
    EXPECT_EQ(asBill->builtAsBill, 1);
    EXPECT_EQ(asBill->builtAsBase, 0);
    EXPECT_EQ(moduleQualifiedClassName(*base.makeInstance()), "Vorlix.BaseCell");

    // Classes that need arguments or are abstract have no factory.
    EXPECT_EQ(AnyClass::of<feature::Screen>().makeInstance(), nullptr);
    EXPECT_EQ(AnyClass::of<feature::AbstractCard>().makeInstance(), nullptr);
    EXPECT_TRUE(AnyClass::of<feature::AbstractCard>().isSubclass<NSObject>());
}

} // namespace
