// The shadow card cell in a list: the card's place and look with the default and a derived
// configuration, and a shadow that follows the card at every layout pass.
#include "app/base/cell/BaseShadowTableViewCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/table/BaseTableViewController.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/tools/Color.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// The record row's way: its own look.
class TintedCardCell : public BaseShadowTableViewCell {
public:
    using BaseShadowTableViewCell::BaseShadowTableViewCell;
    // Each value differs from the default card checked below, so a default that slipped through
    // would show. The edge lists top, left, bottom and right, all unequal, so that swapped sides
    // are noticed.
    ShadowContentConfig contentConfig() const override
    {
        return {.backgroundColor = UIColor::white(),
                .cornerRadius = 8,
                .shadowConfig = {.color = UIColor::black(), .radius = 4, .offset = {1, 1}, .opacity = 0.5},
                .edge = {4, 10, 6, 20}};
    }
};

template <class Cell>
class CardListScreen : public BaseTableViewController {
public:
    void viewDidLoad() override
    {
        BaseTableViewController::viewDidLoad();
        // The class is registered while the view loads, before a row can be asked for, because the
        // dequeue below needs its id.
        registerAll(*table(), {AnyClass::of<Cell>()});
    }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        return tableView.dequeueReusableCell(cellID<Cell>(), indexPath);
    }
};

class ShadowCellTest : public ScreenTest {
protected:
    template <class Cell>
    std::shared_ptr<Cell> firstCell(CGFloat rowHeight)
    {
        // Each call puts a new screen in the window and keeps it in screen_ for relayout(). The
        // result is null if the row is missing or of another class, so callers assert on it first.
        auto screen = make<CardListScreen<Cell>>();
        screen_ = screen;
        window->setRootViewController(screen);
        drain();
        screen->table()->setRowHeight(rowHeight);
        // The values are placeholders for rows. cellForRowAt never reads them.
        screen->setDatas({1, 2, 3});
        screen->table()->reloadData();
        screen->view()->layoutIfNeeded();
        drain();
        return std::dynamic_pointer_cast<Cell>(screen->table()->cellForRow({.section = 0, .row = 0}));
    }
    // Call firstCell() first, as screen_ is empty until then.
    void relayout(CGFloat rowHeight)
    {
        screen_->table()->setRowHeight(rowHeight);
        screen_->table()->reloadData();
        screen_->view()->layoutIfNeeded();
        drain();
    }
    std::shared_ptr<BaseTableViewController> screen_;
};

TEST_F(ShadowCellTest, DefaultCardSitsInsetWithAShadowAlongItsRectangle)
{
    // Two row heights show that the card stretches with its row: 60 gives a card of 45 and 100
    // gives one of 85.
    for (const CGFloat height : {60.0, 100.0}) {
        auto cell = firstCell<BaseShadowTableViewCell>(height);
        ASSERT_TRUE(cell && cell->shadowContent) << height;
        const auto& card = *cell->shadowContent;
        const CGFloat width = cell->bounds().size.width;
        EXPECT_EQ(card.frame(), (CGRect{{15, 7.5}, {width - 30, height - 15}})) << height;
        EXPECT_EQ(card.backgroundColor(), Color::background());
        const auto& layer = *card.layer();
        EXPECT_EQ(layer.cornerRadius, 15);
        // Clipping to the bounds would cut off the shadow, which is drawn outside the card, so the
        // rounded corners must come without it.
        EXPECT_FALSE(layer.masksToBounds);
        EXPECT_EQ(layer.shadowColor, Color::cellShadow());
        EXPECT_EQ(layer.shadowRadius, 15);
        EXPECT_EQ(layer.shadowOffset, (CGSize{0, 2.5}));
        EXPECT_EQ(layer.shadowOpacity, 1);
        ASSERT_TRUE(layer.shadowPath);
        // The path is in the card's own coordinates, so its box must equal bounds() and not
        // frame(), which is shifted by the insets.
        EXPECT_EQ(layer.shadowPath->boundingBox(), card.bounds()) << height;
    }
    galleryPicture(*window, home(), "shadow-card-rows");
}

TEST_F(ShadowCellTest, DerivedLookAtBuildAndShadowFollowsEveryPass)
{
    auto cell = firstCell<TintedCardCell>(80);
    ASSERT_TRUE(cell && cell->shadowContent);
    const auto& card = *cell->shadowContent;
    const CGFloat width = cell->bounds().size.width;
    // Left 10 and right 20 take 30 from the width, and top 4 and bottom 6 take 10 from the height,
    // so a row of 80 leaves 70.
    EXPECT_EQ(card.frame(), (CGRect{{10, 4}, {width - 30, 70}}));
    EXPECT_EQ(card.backgroundColor(), UIColor::white());
    EXPECT_EQ(card.layer()->cornerRadius, 8);
    EXPECT_EQ(card.layer()->shadowColor, UIColor::black());
    EXPECT_EQ(card.layer()->shadowRadius, 4);
    ASSERT_TRUE(card.layer()->shadowPath);
    EXPECT_EQ(card.layer()->shadowPath->boundingBox(), card.bounds());

    relayout(120);
    // The cell is fetched again because a reload may put a different one in the row, and the old
    // pointer could then show an outdated layout.
    auto again = std::dynamic_pointer_cast<TintedCardCell>(screen_->table()->cellForRow({.section = 0, .row = 0}));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->shadowContent->frame().size.height, 110);
    ASSERT_TRUE(again->shadowContent->layer()->shadowPath);
    // The card is now 110 high. A path made once at the first layout would still be 70, so this
    // check fails unless the path is renewed with the new size.
    EXPECT_EQ(again->shadowContent->layer()->shadowPath->boundingBox(), again->shadowContent->bounds());
}

} // namespace
