// The drop-down menu: list size, rows, showing over the navigation bar, closing by taps, and a
// show that comes during a fade-out.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/resources/R.hpp"
#include "app/tools/menu/MenuCell.hpp"
#include "app/tools/menu/MenuView.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A card-product-like page: a header button opens a three-row menu, built once, under the bar
// at the right.
class ProductScreen : public BaseViewController {
public:
    void viewDidLoad() override
    {
        BaseViewController::viewDidLoad();
        menuButton = chain<UIButton>().normalTitle("More").asChildOf(*view());
        menuButton->setFrame({300, 100, 60, 30});
        // The menu is asked for inside the handler, so it does not exist until the first tap.
        // Tests may use screen->menu only after that.
        menuButton->setActionHandler(UIControlEvents::touchUpInside, [this](UIControl&) { menuView()->showMenu(); });
    }

    std::shared_ptr<MenuView> menuView()
    {
        // Built once and used for every later opening, so a test can compare pointers, and a menu
        // that has faded out must be able to show again.
        if (!menu) {
            // The navigation controller is looked up when the row is tapped and not when the menu
            // is built.
            auto push = [this] { navigationController()->pushViewController(make<BaseViewController>(), true); };
            // The three rows cover a block that navigates, a block that only counts, and a row
            // with neither icon nor block.
            menu = make<MenuView>(std::vector<MenuModel>{{RI::icon_copy(), "Card details", push},
                                                         {RI::icon_invite_copy(), "Card rules", [this] { ++ruleTaps; }},
                                                         {nullptr, "Nothing", nullptr}});
            // The menu has already sized its list from the titles, so only the origin is changed:
            // 10 from the right edge of the screen and just under the bar.
            auto frame = menu->table()->frame();
            frame.origin = {screenWidth() - frame.size.width - 10, statusBarHeight() + 44};
            menu->table()->setFrame(frame);
        }
        return menu;
    }

    std::shared_ptr<UIButton> menuButton;
    std::shared_ptr<MenuView> menu;
    int ruleTaps = 0;
};

class MenuViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screen = make<ProductScreen>();
        nav = make<BaseNavigationViewController>(screen);
        window->setRootViewController(nav);
        drain();
    }

    // Opens the menu by the header button and lets the fade-in end.
    std::shared_ptr<MenuView> open()
    {
        synthetic_touches::tap(screen->menuButton);
        RunLoop::main().advance(0.5);
        // The rows are created by this layout pass, and row() needs them.
        screen->menu->table()->layoutIfNeeded();
        return screen->menu;
    }
    std::shared_ptr<MenuCell> row(int index)
    {
        return std::dynamic_pointer_cast<MenuCell>(screen->menu->table()->cellForRow({.section = 0, .row = index}));
    }

    std::shared_ptr<ProductScreen> screen;
    std::shared_ptr<UINavigationController> nav;
};

TEST_F(MenuViewTest, ListWidthFollowsTheWidestTitle)
{
    // Set in this test alone, as the others do not depend on exact text widths. It must come
    // before the menus are built, because the list is sized on construction.
    TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>()); // 7 points a character
    auto width = [](std::vector<std::string> titles) {
        std::vector<MenuModel> rows;
        for (auto& title : titles) {
            rows.push_back({.title = title});
        }
        return make<MenuView>(rows)->table()->frame().size;
    };
    // The widest title takes 10 * 7 = 70 points, plus 1. That is below the least text width of 75,
    // so the list is 75 + 62 = 137 wide, and two rows of 50 make it 100 high.
    EXPECT_EQ(width({"Card", "Apply card"}), (CGSize{137, 100})); // 70 + 1 <= 75
    // Here the text needs 14 * 7 + 1 = 99, more than 75, so the list grows to 99 + 62 = 161.
    EXPECT_EQ(width({"Rules of cards"}), (CGSize{14 * 7 + 1 + 62, 50}));
    EXPECT_EQ(width({}), (CGSize{137, 0}));
    // Eighty characters would need 560 points, so the cap applies: 375 - 99 = 276. The second
    // check allows one character of 7 less, so anything from 269 to 276 passes.
    const CGFloat longest = width({std::string(80, 'W')}).width;
    EXPECT_LE(longest, screenWidth() - 99);
    EXPECT_GE(longest, screenWidth() - 99 - 7);
}

TEST_F(MenuViewTest, ShowsAboveTheBarAndClosesOnATapOutside)
{
    auto menu = open();
    // The menu is added to the navigation controller's view, as its last subview, so it covers the
    // bar as well as the page.
    EXPECT_EQ(menu->superview(), nav->view());
    EXPECT_EQ(nav->view()->subviews().back(), menu);
    EXPECT_EQ(menu->alpha(), 1);
    EXPECT_EQ(menu->table()->frame().origin, (CGPoint{375 - menu->table()->frame().size.width - 10, 44 + 44}));
    EXPECT_EQ(menu->table()->frame().size.height, 150);

    // Rows: icon and title, 50 high, separators 16 in.
    auto first = row(0);
    ASSERT_NE(first, nullptr);
    first->layoutIfNeeded();
    EXPECT_EQ(first->titleLabel()->text(), "Card details");
    EXPECT_EQ(first->iconImageView()->frame(), (CGRect{16, 16, 18, 18}));
    // The icon ends at 16 + 18 = 34, and a gap of 12 follows.
    EXPECT_NEAR(first->titleLabel()->frame().origin.x, 46, 1e-9);
    EXPECT_EQ(first->frame().size.height, 50);
    EXPECT_EQ(menu->table()->separatorInset(), (UIEdgeInsets{0, 16, 0, 16}));
    // A missing model leaves the row's texts as they were.
    first->setModel(std::nullopt);
    EXPECT_EQ(first->titleLabel()->text(), "Card details");

    // The list's border counts as inside; a tap elsewhere fades the menu out.
    const CGRect list = menu->table()->frame();
    // Opposite corners of the list count as inside, and half a point beyond the right or bottom
    // edge is outside. The points are in the same coordinates as the list's frame.
    EXPECT_FALSE(menu->isOutsideList({list.minX(), list.minY()}));
    EXPECT_FALSE(menu->isOutsideList({list.maxX(), list.maxY()}));
    EXPECT_TRUE(menu->isOutsideList({list.maxX() + 0.5, list.midY()}));
    EXPECT_TRUE(menu->isOutsideList({list.midX(), list.maxY() + 0.5}));
    synthetic_touches::tapAt(window, {40, 500});
    // The alpha reads 0 as soon as the fade starts, so it does not tell that the menu is gone. The
    // superview does, and it is cleared only when the fade has ended.
    EXPECT_EQ(menu->alpha(), 0);
    EXPECT_EQ(menu->superview(), nav->view()); // still fading
    RunLoop::main().advance(0.5);
    drain();
    EXPECT_EQ(menu->superview(), nullptr);
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(MenuViewTest, ARowTapRunsItsBlockWhileTheMenuFades)
{
    auto menu = open();
    synthetic_touches::tap(row(1));
    EXPECT_EQ(screen->ruleTaps, 1);
    EXPECT_EQ(menu->superview(), nav->view());

    // Opened again while the first fade is still running, so this also covers a show on a menu
    // that has not yet been removed.
    open();
    synthetic_touches::tap(row(0));
    EXPECT_NE(nav->topViewController(), screen); // pushed at once
    // The menu hangs on the navigation controller's view and not on the page, so it goes on fading
    // over the pushed screen.
    EXPECT_EQ(menu->superview(), nav->view());
    RunLoop::main().advance(0.5);
    drain();
    EXPECT_EQ(menu->superview(), nullptr);

    // The first screen must be back on top before open(), which taps that screen's own button.
    nav->popViewController(false);
    drain();
    open();
    synthetic_touches::tap(row(2)); // no block: only closes
    RunLoop::main().advance(0.5);
    drain();
    EXPECT_EQ(menu->superview(), nullptr);
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(MenuViewTest, AShowDuringTheFadeOutKeepsTheMenu)
{
    auto menu = open();
    menu->hideMenu();
    RunLoop::main().advance(0.2);
    synthetic_touches::tap(screen->menuButton); // reachable: the fading layer takes no touches
    // Long enough for the interrupted fade to have ended too. If its completion still removed the
    // menu, the superview would be gone here.
    RunLoop::main().advance(1);
    drain();
    EXPECT_EQ(menu->superview(), nav->view());
    EXPECT_EQ(menu->alpha(), 1);
}

TEST_F(MenuViewTest, NothingShowsWithoutANavigationController)
{
    // With a plain root controller there is no navigation view to hang the menu on, so showMenu
    // leaves it out of any view and does not fail.
    auto plain = make<BaseViewController>();
    window->setRootViewController(plain);
    drain();
    auto menu = make<MenuView>(std::vector<MenuModel>{});
    menu->showMenu();
    EXPECT_EQ(menu->superview(), nullptr);

    // Shown over a stack, a menu without rows closes on any tap.
    window->setRootViewController(nav);
    drain();
    // The same menu shows now, so the earlier attempt left nothing behind that blocks it, and the
    // controller is looked up again at each call.
    menu->showMenu();
    RunLoop::main().advance(0.5);
    // Without rows the list is 0 high, so this point is outside it and the tap closes the menu.
    synthetic_touches::tapAt(window, {100, 100});
    RunLoop::main().advance(0.5);
    drain();
    EXPECT_EQ(menu->superview(), nullptr);
}

} // namespace
