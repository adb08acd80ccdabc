// A list screen in a window: a table filling the screen's view by constraints, laid out by the
// window's own passes, driven by touches; timers of the default mode wait while a drag lasts.
#include "platform/foundation/Timer.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "tests/ui/lists/ListFixture.hpp"

#include <gtest/gtest.h>

using namespace lists_test;

namespace {

// The shape of the app's list screens: the screen is the table's data source and delegate,
// and its refresh closure holds it weakly.
class ListScreen : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    // The table exists as soon as the screen does, before viewDidLoad attaches it; its size comes
    // later, from the constraints.
    std::shared_ptr<UITableView> table = make<UITableView>();
    std::vector<std::string> datas = Rows::numbered(60);
    std::vector<IndexPath> picked;
    int asked = 0;
    int refreshes = 0;

    void viewDidLoad() override
    {
        UIViewController::viewDidLoad();
        table->registerClass(AnyClass::of<NoteCell>(), noteCellID());
        // The screen owns the table, so the table must not own the screen back through its data
        // source or delegate. Such a ring would keep both alive and fail the release test at the
        // end.
        table->setDataSource(std::static_pointer_cast<ListScreen>(sharedOf(this)));
        table->setDelegate(std::static_pointer_cast<ListScreen>(sharedOf(this)));
        // The screen reaches this closure through its table and header, so a strong capture would
        // close a ring. If the screen is gone, lock() gives null and nothing is counted.
        table->setRefreshHeader(make<RefreshHeader>([weak = weakOf(this)] {
            if (auto self = std::static_pointer_cast<ListScreen>(weak.lock())) {
                ++self->refreshes;
            }
        }));
        // Added before it is constrained, because equalToSuperview() needs a superview to refer
        // to.
        view()->addSubview(table);
        table->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });
    }
    int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(datas.size()); }
    // The unchecked cast relies on NoteCell being registered under noteCellID(). The index into
    // datas is unchecked too, so a test that shortens datas must call reloadData() before the
    // table asks again.
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& path) override
    {
        ++asked;
        auto cell = std::static_pointer_cast<NoteCell>(tableView.dequeueReusableCell(noteCellID(), path));
        cell->note->setText(datas[static_cast<std::size_t>(path.row)]);
        return cell;
    }
    void didSelectRowAt(UITableView&, const IndexPath& path) override { picked.push_back(path); }
};

class ListScreenTest : public ListTest {
public:
    void SetUp() override
    {
        ListTest::SetUp();
        window = make<UIWindow>();
        screen = make<ListScreen>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        // Lets the window's pass run, so each test starts with the table sized and its first cells
        // made.
        RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<ListScreen> screen;
};

TEST_F(ListScreenTest, TheWindowsPassesTileTheTableAsItScrolls)
{
    auto& table = *screen->table;
    EXPECT_EQ(table.frame(), window->bounds());
    EXPECT_EQ(table.indexPathsForVisibleRows().front(), (IndexPath{0, 0}));
    // 812 / 44 is about 18.5, so the nineteenth row is partly in sight and still needs a cell.
    EXPECT_EQ(table.visibleCells().size(), 19u) << "812 points of 44-point rows";

    list_drivers::drag(screen->table, -300);
    // No layoutIfNeeded: the drag's own turns of the run loop laid the table out.
    EXPECT_EQ(table.contentOffset().y, 300);
    // Row 6 spans 264 to 308, so at offset 300 its last 8 points still show.
    EXPECT_EQ(table.indexPathsForVisibleRows().front(), (IndexPath{0, 6}));
    EXPECT_EQ(screen->table->subviews().size(), table.visibleCells().size() + 1) << "the cells and the header";

    list_drivers::tapRow(screen->table, {0, 10});
    EXPECT_EQ(screen->picked, (std::vector<IndexPath>{{0, 10}}));

    screen->datas = Rows::numbered(3, "New ");
    table.reloadData();
    // Cleared after reloadData(), so the three questions counted below can only come from the run
    // loop's turn.
    screen->asked = 0;
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->asked, 3) << "asked again in the window's pass";
    EXPECT_EQ(table.contentOffset().y, 0) << "the shorter content brought the offset back";
}

TEST_F(ListScreenTest, DefaultModeTimersWaitWhileADragLasts)
{
    int ticks = 0;
    auto timer = Timer::scheduledTimer(0.05, true, [&ticks](Timer&) { ++ticks; });
    {
        list_drivers::HeldDrag finger(screen->table, {0, -200});
        finger.moveBy({0, -100});
        EXPECT_EQ(ticks, 0) << "0.2 s of dragging";
    }
    // Just over one 0.05 s interval, enough for one tick now that the finger is up.
    RunLoop::main().advance(0.06);
    EXPECT_GE(ticks, 1);
    // The timer repeats and its closure refers to the local ticks, so it must stop before the test
    // returns.
    timer->invalidate();
}

TEST_F(ListScreenTest, AScreenWithItsTableAndRefreshHeaderIsReleased)
{
    list_drivers::pullDown(screen->table);
    EXPECT_EQ(screen->refreshes, 1);
    // The fixture and the window both hold the screen; both references are dropped below while the
    // refresh is still under way, since nothing ends it.
    std::weak_ptr<ListScreen> weakScreen = screen;
    std::weak_ptr<UITableView> weakTable = screen->table;
    screen.reset();
    window->setRootViewController(make<UIViewController>());
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakTable.expired());
}

} // namespace
