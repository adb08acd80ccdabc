// The base list screen on its own: the rows and the empty state, pages handed over, the header
// container, the bottom button and the table's defaults.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/table/BaseTableViewController.hpp"
#include "app/base/table/CommonSeparatorStyle.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/PageLoadView.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

namespace {

// The card tab's way: it never shows the empty overlay.
class NoEmptyStateScreen : public BaseTableViewController {
protected:
    // With both hooks emptied the queued check can still run but puts no cover on the table, which
    // is how a subclass opts out.
    void showEmpty() override {}
    void hideEmpty() override {}
};

// A header of one label whose constraints decide the container's height.
class TitledScreen : public BaseTableViewController {
public:
    std::string title = "Records";
    bool baseRanFirst = false;

protected:
    void setupTableHeaderViews() override
    {
        BaseTableViewController::setupTableHeaderViews();
        // Read before the label goes in: true means the base call has already made the container
        // and left it empty for the subclass to fill.
        baseRanFirst = tableHeaderView && tableHeaderView->subviews().empty();
        auto label = make<UILabel>();
        label->setText(title);
        tableHeaderView->addSubview(label);
        label->snp().makeConstraints([](ConstraintMaker& make) {
            make.top().equalToSuperview().offset(20);
            // Pinning the top and bottom to the container lets the label's own height decide the
            // container's: 20 above it and 10 below.
            make.left().equalToSuperview().offset(24);
            make.bottom().equalToSuperview().offset(-10);
        });
    }
};

class ButtonScreen : public BaseTableViewController {
public:
    int taps = 0;
    std::shared_ptr<UIButton> button;

    void viewDidLoad() override
    {
        // The base loads first, so the button is added to a screen whose view and table are
        // already set up.
        BaseTableViewController::viewDidLoad();
        button = setupBottomButton("Add address", [this] { ++taps; });
    }
};

class WindowDelegate : public UIApplicationDelegate {};

class ListScreenTest : public ScreenTest {
protected:
    // The bottom safe area is the application delegate's window's: give it the test's.
    void SetUp() override
    {
        // The base set-up comes first because the next line copies its window into the delegate.
        ScreenTest::SetUp();
        delegate_->window = window;
        UIApplication::shared().setDelegate(delegate_);
    }
    void TearDown() override
    {
        // The application object is shared between tests, so the delegate is taken off it before
        // this fixture, which owns the delegate, is destroyed.
        UIApplication::shared().setDelegate(nullptr);
        ScreenTest::TearDown();
    }

    // Makes the screen the window's root and drains, so its view is loaded and laid out and queued
    // work has run when the test gets it.
    template <class T = BaseTableViewController>
    std::shared_ptr<T> show()
    {
        auto screen = make<T>();
        window->setRootViewController(screen);
        drain();
        return screen;
    }
    // Looks for the cover on the table itself, the view that emptySuperView names by default.
    static bool covered(BaseTableViewController& screen) { return pageLoadView(*screen.table()) != nullptr; }

private:
    std::shared_ptr<WindowDelegate> delegate_ = std::make_shared<WindowDelegate>();
};

// Gives consecutive ints, so a row's value tells where it came from: rows(3, 100) holds 100, 101
// and 102. They are stored as int and must be read back with data<int>.
std::vector<std::any> rows(int count, int first = 0)
{
    std::vector<std::any> values;
    for (int i = 0; i < count; ++i) {
        values.emplace_back(first + i);
    }
    return values;
}

TEST_F(ListScreenTest, EmptyStateFollowsTheRowsOneMainQueueTurnLater)
{
    auto screen = show();
    // Without a table colour the cover has to fall back to Color::background(), which is checked
    // after the steps; the white table further down shows the other branch.
    screen->table()->setBackgroundColor(std::nullopt);
    EXPECT_FALSE(covered(*screen)); // never set: nothing

    struct Step {
        const char* what;
        std::function<void(BaseTableViewController&)> change;
        bool covered;
    };
    // The steps run in order on one screen, each starting from the state the one before left. The
    // fourth starts covered and ends with one row, the fifth adds two rows to that one and then
    // empties the list. Both show that the state at the end of the turn counts, not the changes on
    // the way.
    const Step steps[] = {
        {"set to empty", [](auto& s) { s.setDatas({}); }, true},
        {"rows arrive", [](auto& s) { s.setDatas(rows(3)); }, false},
        {"emptied in place", [](auto& s) { s.changeDatas([](auto& d) { d.clear(); }); }, true},
        {"empty, then rows in one turn", [](auto& s) { s.setDatas({}), s.appendDatas(rows(1)); }, false},
        {"rows, then empty in one turn", [](auto& s) { s.appendDatas(rows(2)), s.setDatas({}); }, true},
    };
    for (const auto& step : steps) {
        const bool before = covered(*screen);
        step.change(*screen);
        // The change only queues the check, so the cover must still be as the previous step left
        // it until drain() runs.
        EXPECT_EQ(covered(*screen), before) << step.what << ": not before the queue has run";
        drain();
        EXPECT_EQ(covered(*screen), step.covered) << step.what;
    }
    auto cover = pageLoadView(*screen->table());
    ASSERT_TRUE(cover && cover->config());
    EXPECT_FALSE(cover->config()->isLoading);
    EXPECT_EQ(cover->backgroundColor(), Color::background());

    // The cover is still up from the last step. Setting the empty rows again makes the check run
    // once more, and the cover then takes the table's new colour.
    screen->table()->setBackgroundColor(UIColor::white());
    screen->setDatas({});
    drain();
    EXPECT_EQ(pageLoadView(*screen->table())->backgroundColor(), UIColor::white());
}

TEST_F(ListScreenTest, EmptyStateIsLeftToScreensThatOverrideItAndToLiveScreens)
{
    auto quiet = show<NoEmptyStateScreen>();
    quiet->setDatas({});
    drain();
    EXPECT_FALSE(covered(*quiet));

    auto released = make<BaseTableViewController>();
    std::weak_ptr<BaseTableViewController> weak = released;
    // This queues a check that has not run when the last owner lets go. If the queue held the
    // screen strongly, weak would not be expired; the drain at the end then runs the check with
    // the screen gone.
    released->setDatas({});
    released.reset();
    EXPECT_TRUE(weak.expired()); // the queued check holds it weakly
    drain();
}

// One page handed over, from a given state of the screen and its refresh controls.
struct PageCase {
    const char* what;
    int page;          // pageNumber when the request was taken
    bool reloaded;     // page 1 was asked for again after it
    int pageNumber;    // when the answer arrives
    int rowsInPage;
    int rowsHeld;
    RefreshState footerBefore;
    int expectedRows;
    int expectedFirst; // first row: 0.. held rows, 100.. the page's
    RefreshState expectedFooter;
};

// Each case builds the state by hand, hands one page to handle() and compares rows, footer, header
// and page number. A request taken before a newer load is stale and must change none of them; one
// that still counts replaces the rows for page 1 and appends for later pages.
TEST_F(ListScreenTest, PagesReplaceOrAppendAndEndTheRefreshControls)
{
    using S = RefreshState;
    // In these cases 20 rows make a full page and 7 a short one. For example, page 3 with 7 rows
    // on top of 40 held gives 47 rows, still starting at 0, and a footer with no more data. A
    // short page 1 leads to that footer state only if the footer was already refreshing; an idle
    // footer stays idle.
    const PageCase cases[] = {
        {"page 1 replaces", 1, false, 1, 20, 5, S::idle, 20, 100, S::idle},
        {"a short first page leaves the footer able to load", 1, false, 1, 7, 0, S::idle, 7, 100, S::idle},
        {"a full later page appends, footer ready", 2, false, 2, 20, 20, S::refreshing, 40, 0, S::idle},
        {"a short later page appends, no more data", 3, false, 3, 7, 40, S::refreshing, 47, 0, S::noMoreData},
        {"an empty later page changes no rows", 2, false, 2, 0, 20, S::refreshing, 20, 0, S::noMoreData},
        {"page 1 after the end loads again", 1, false, 1, 20, 47, S::noMoreData, 20, 100, S::idle},
        {"a short page 1 ends a footer started meanwhile", 1, false, 1, 7, 20, S::refreshing, 7, 100, S::noMoreData},
        {"page 1 replaces whatever later page its load is at", 1, false, 2, 20, 20, S::refreshing, 20, 100, S::idle},
        {"a later page overtaken by a refresh changes nothing", 2, true, 1, 20, 20, S::idle, 20, 0, S::idle},
        {"a later page of an earlier load changes nothing at the same number", 2, true, 2, 20, 20, S::refreshing, 20,
         0, S::refreshing},
        {"a first page of an earlier load changes nothing", 1, true, 1, 7, 20, S::idle, 20, 0, S::idle},
    };
    for (const auto& c : cases) {
        // A new screen for each case keeps rows, page numbers and refresh states from leaking into
        // the next one.
        auto screen = show();
        int headerRuns = 0;
        ::addHeader(*screen->table(), [&] { ++headerRuns; });
        ::addFooter(*screen->table(), {});
        auto& header = *screen->table()->refreshHeader();
        auto& footer = *screen->table()->refreshFooter();
        screen->setDatas(rows(c.rowsHeld));
        // The footer is brought to its starting state through its own calls: it has to be
        // refreshing before it can be stopped with no more data.
        if (c.footerBefore == S::noMoreData) {
            footer.beginRefreshing();
            stopFooterWithNoMoreData(*screen->table());
        } else if (c.footerBefore == S::refreshing) {
            footer.beginRefreshing();
        }
        // The header refreshes in each case, so whether it has stopped afterwards tells if the
        // answer was accepted. Its block here only counts, so the page number is set by hand on
        // the next line.
        header.beginRefreshing();
        screen->pageNumber = c.page;
        // The request remembers the page and the load it belongs to. Taking another one for page 1
        // below starts a newer load and makes this one stale, even when the number later matches
        // again: page 2 asked, page 1 reloaded, page 2 reached once more is still refused.
        const PageRequest request = screen->pageRequest();
        if (c.reloaded) {
            screen->pageNumber = 1;
            screen->pageRequest();
        }
        screen->pageNumber = c.pageNumber;

        // The page's values start at 100 and the held ones at 0, so the first row alone shows
        // whether the page replaced the rows or was appended.
        screen->handle(rows(c.rowsInPage, 100), request);

        // The expected rule, restated from the case: a request is stale after a reload, or if it
        // is for a later page and the number has moved on. Page 1 is exempt from the number check,
        // so page 1 arriving at number 2 without a reload still counts.
        const bool stale = c.reloaded || (c.page != 1 && c.page != c.pageNumber);
        EXPECT_EQ(screen->datas().size(), static_cast<std::size_t>(c.expectedRows)) << c.what;
        if (!screen->datas().empty()) {
            EXPECT_EQ(*screen->data<int>(0), c.expectedFirst) << c.what;
        }
        EXPECT_EQ(footer.state(), c.expectedFooter) << c.what;
        // An accepted answer ends the header's refreshing; a stale one leaves it running for the
        // newer load to end.
        EXPECT_EQ(header.isRefreshing(), stale) << c.what;
        // An accepted first page puts the number back to 1, as when it arrives at number 2. In the
        // other cases the number stays as it was set just before handle().
        EXPECT_EQ(screen->pageNumber, c.page == 1 && !stale ? 1 : c.pageNumber) << c.what;
        // The held rows were set without a reload, so the table's own count is compared only where
        // handle() is expected to have reloaded it.
        if (!stale) {
            EXPECT_EQ(screen->table()->numberOfRows(0), c.expectedRows) << c.what << ": reloaded";
        }
    }
}

TEST_F(ListScreenTest, RowsReadAsTheirTypeOrNothing)
{
    auto screen = show();
    // Two types in one list: data<T>() gives a pointer to the row if it holds exactly that type.
    // It is null for the string read as int and also for index 2, which is past the end.
    screen->setDatas({std::any(7), std::any(std::string("seven"))});
    EXPECT_EQ(*screen->data<int>(0), 7);
    EXPECT_EQ(screen->data<int>(1), nullptr);
    EXPECT_EQ(*screen->data<std::string>(1), "seven");
    EXPECT_EQ(screen->data<int>(2), nullptr);
    screen->changeDatas([](auto& datas) { datas.erase(datas.begin()); });
    EXPECT_EQ(screen->datas().size(), 1U);
}

TEST_F(ListScreenTest, HeaderContainerIsInstalledOnlyWithContentAtItsFittingHeight)
{
    auto plain = show();
    // The plain screen adds nothing to the container, so none is installed on the table.
    EXPECT_EQ(plain->table()->tableHeaderView(), nullptr);

    auto titled = show<TitledScreen>();
    EXPECT_TRUE(titled->baseRanFirst);
    auto header = titled->table()->tableHeaderView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header, titled->tableHeaderView);
    const auto label = findLabel(header, "Records");
    ASSERT_TRUE(label);
    // The same sum as the label's constraints: 20 above, the label's own height, 10 below. The
    // width is the screen's, not the label's.
    const CGFloat fitting = 20 + label->intrinsicContentSize().height + 10;
    EXPECT_EQ(header->frame(), (CGRect{0, 0, screenWidth(), fitting}));

    titled->title = "Other records";
    // The container is rebuilt through setupTableHeaderViews, which reads the new title. The test
    // still holds the old header, so the new one cannot turn up at the same address and pass for
    // it.
    titled->resetTableHeaderViews();
    EXPECT_NE(titled->table()->tableHeaderView(), header);
    EXPECT_TRUE(findLabel(titled->table()->tableHeaderView(), "Other records"));
}

TEST_F(ListScreenTest, RefreshHelpersMoveThePageBeforeTheirBlock)
{
    auto screen = show();
    std::vector<int> pagesSeen;
    // The block records the number it sees, which shows that the helper moves the page first. From
    // 5 the header sets it to 1, and the footer then raises it to 2.
    screen->addRefresh([&] { pagesSeen.push_back(screen->pageNumber); });
    screen->pageNumber = 5;
    screen->table()->refreshHeader()->beginRefreshing();
    stopHeader(*screen->table());
    screen->table()->refreshFooter()->beginRefreshing();
    EXPECT_EQ(pagesSeen, (std::vector<int>{1, 2}));
}

TEST_F(ListScreenTest, DefaultsGiveOnePlainSectionOfBlankRowsWithoutLines)
{
    auto screen = show();
    auto& table = *screen->table();
    EXPECT_EQ(screen->table(), screen->table()); // built once
    EXPECT_EQ(table.style(), UITableViewStyle::plain);
    EXPECT_EQ(table.separatorStyle(), UITableViewCellSeparatorStyle::none);
    EXPECT_EQ(table.contentInsetAdjustmentBehavior, UIScrollViewContentInsetAdjustmentBehavior::never);
    EXPECT_EQ(table.rowHeight(), 44);
    EXPECT_EQ(table.sectionHeaderTopPadding(), 0);
    ASSERT_TRUE(table.tableFooterView());
    EXPECT_TRUE(table.tableFooterView()->subviews().empty());
    EXPECT_EQ(screen->emptySuperView, screen->table());
    EXPECT_EQ(table.frame(), screen->view()->bounds());
    EXPECT_EQ(screen->view()->backgroundColor(), Color::background());

    // Setting the rows does not make the table ask again at once, so it is reloaded by hand before
    // its counts are read.
    screen->setDatas(rows(3));
    table.reloadData();
    EXPECT_EQ(table.numberOfSections(), 1);
    EXPECT_EQ(table.numberOfRows(0), 3);
    auto cell = table.cellForRow({.section = 0, .row = 2});
    ASSERT_TRUE(std::dynamic_pointer_cast<BaseTableViewCell>(cell));
    EXPECT_TRUE(cell->contentView()->subviews().empty());
    EXPECT_EQ(table.headerView(0), nullptr);

    // The screen's default has no lines, so a list that wants them calls this helper, which sets
    // the style, colour and inset together.
    commonSeparatorStyle(table);
    EXPECT_EQ(table.separatorStyle(), UITableViewCellSeparatorStyle::singleLine);
    EXPECT_EQ(table.separatorColor(), Color::separator());
    EXPECT_EQ(table.separatorInset(), (UIEdgeInsets{.top = 0, .left = 24, .bottom = 0, .right = 24}));
}

TEST_F(ListScreenTest, BottomButtonSitsAboveTheSafeAreaAndTheRowsScrollAboveIt)
{
    auto screen = show<ButtonScreen>();
    const auto view = screen->view()->bounds();
    // With a safe area of 34 this is 16 + 34 = 50. The button, 58 high, then starts 108 above the
    // view's lower edge, and the table's bottom inset is 50 + 58 + 16 = 124, so the last row can
    // scroll clear of the button with a gap of 16.
    const CGFloat bottom = 16 + bottomSafeAreaHeight();
    EXPECT_EQ(bottomSafeAreaHeight(), 34);
    EXPECT_EQ(screen->button->frame(), (CGRect{24, view.height() - bottom - 58, view.width() - 48, 58}));
    EXPECT_EQ(screen->table()->contentInset(), (UIEdgeInsets{.top = 0, .left = 0, .bottom = bottom + 58 + 16, .right = 0}));
    EXPECT_EQ(findButton(window, "Add address"), screen->button);
    // A synthetic touch rather than a direct call, so the button must also be reachable and wired
    // to the block it was given.
    synthetic_touches::tap(screen->button);
    EXPECT_EQ(screen->taps, 1);
}

class FlatPhoneListTest : public ListScreenTest {
protected:
    // Swaps the device the fixture runs on for one whose bottom safe area is 0; the rest of the
    // set-up is inherited.
    DeviceProfile device() const override { return DeviceProfile::flatPhone(); }
};

TEST_F(FlatPhoneListTest, BottomButtonWithoutASafeArea)
{
    auto screen = show<ButtonScreen>();
    const auto view = screen->view()->bounds();
    EXPECT_EQ(bottomSafeAreaHeight(), 0);
    EXPECT_EQ(screen->button->frame(), (CGRect{24, view.height() - 16 - 58, view.width() - 48, 58}));
    // Without a safe area the sum is 90: the gap below the button, its height and the gap above
    // it.
    EXPECT_EQ(screen->table()->contentInset().bottom, 16 + 58 + 16);
}

} // namespace
