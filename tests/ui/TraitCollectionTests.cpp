/*
 * Checks how a view finds its light or dark style: the nearest override among its ancestors wins,
 * and without one the system style applies. A single three-level tree is changed step by step, so
 * each expectation depends on the steps before it.
 */
#include "platform/ui/core/UIView.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

class TraitCollectionTest : public PlatformTest {};

TEST_F(TraitCollectionTest, AViewTakesTheNearestOverrideUpItsTreeElseTheSystemStyle)
{
    auto window = make<UIView>();
    auto page = make<UIView>();
    auto web = make<UIView>();
    window->addSubview(page);
    page->addSubview(web);
    EXPECT_EQ(web->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::light);

    UITraitCollection::setSystemUserInterfaceStyle(UIUserInterfaceStyle::dark);
    EXPECT_EQ(web->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::dark);
    window->overrideUserInterfaceStyle = UIUserInterfaceStyle::light;
    EXPECT_EQ(web->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::light);
    page->overrideUserInterfaceStyle = UIUserInterfaceStyle::dark;
    EXPECT_EQ(web->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::dark);
    web->removeFromSuperview();
    EXPECT_EQ(web->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::dark); // the system's again

    // Dark was also page's override, so the last check could not tell the two apart. Turning light
    // with the system does.
    resetProcessState();
    EXPECT_EQ(web->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::light);
}

} // namespace
