// The paging base screens and their list children, pushed on a stack and driven by a finger:
// the bar pins under the top, pages change by tap and by pan, swipe-back pops only from the
// first page, children hear of their selection, and everything goes when the screen is popped.
#include "app/base/paging/BasePagingChildViewController.hpp"
#include "app/base/paging/BasePagingViewController.hpp"
#include "platform/ui/components/PagingListContainerView.hpp"
#include "platform/ui/components/PagingListRefreshView.hpp"
#include "platform/ui/components/SegmentedTitleDataSource.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/BaseScreenTest.hpp"
#include "tests/app/base/GalleryPicture.hpp"

#include <string>
#include <vector>

namespace {

// A page of 30 rows that counts its loads.
class RowsChild : public BasePagingChildViewController {
public:
    int loads = 0;

    void viewDidLoad() override
    {
        BasePagingChildViewController::viewDidLoad();
        ++loads;
        // 30 rows of 44 points make 1320 points of content, enough for the list itself to scroll.
        table()->setRowHeight(44);
        std::vector<std::any> rows;
        for (int i = 0; i < 30; ++i) {
            // Stored as std::string, the type that cellForRowAt asks data for.
            rows.emplace_back("Row " + std::to_string(i));
        }
        setDatas(std::move(rows));
    }

    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        auto cell = BasePagingChildViewController::cellForRowAt(tableView, indexPath);
        if (const auto* text = data<std::string>(static_cast<std::size_t>(indexPath.row))) {
            cell->textLabel()->setText(*text);
        }
        return cell;
    }
};

// A page that wants to hear of its selection.
class TellingChild : public RowsChild, public PagingChildrenDelegate {
public:
    // Counts the calls that reach this page. RowsChild does not adopt the delegate, so the other
    // two pages have nothing to be told through.
    int told = 0;
    void pagingChildDidSelected() override { ++told; }
};

// A header of 180 points, three titles, three pages (the second one telling); logs the hook.
template <class Base>
class FixtureScreen : public Base {
public:
    // Indices in the order the hook was called, with repeats.
    std::vector<int> hooked;
    // Held by the screen as well as handed to the base, so a page stays alive after setControllers
    // is given a shorter list.
    std::vector<std::shared_ptr<RowsChild>> children{make<RowsChild>(), make<TellingChild>(), make<RowsChild>()};

    void viewDidLoad() override
    {
        Base::viewDidLoad();
        auto header = make<UIView>(CGRect{0, 0, 375, 180});
        header->setBackgroundColor(UIColor::fromRGB(0xFFE2C2));
        // Base is a template parameter, so names inherited from it are found only through this->.
        this->setHeader(header);
        this->setTitles({"Income", "Spending", "Refunds"});
        // Built from a pair of iterators, because a vector of RowsChild pointers does not convert
        // to a vector of pointers to another type.
        this->setControllers({children.begin(), children.end()});
    }

    void segmentedViewdidSelectedItem(int index) override
    {
        // Logged before the base acts, so the log shows each call whatever the base does with the
        // index.
        hooked.push_back(index);
        Base::segmentedViewdidSelectedItem(index);
    }

    // The cast holds because children is built with a TellingChild at index 1, and the tests leave
    // that entry in place.
    TellingChild& telling() { return static_cast<TellingChild&>(*children[1]); }
};

using Screen = FixtureScreen<BaseNormalPagingViewController>;

class PagingScreenTest : public BaseScreenTest {
protected:
    template <class S = Screen>
    std::shared_ptr<S> showPaging(int defaultIndex = 0)
    {
        // Each call starts a new stack, so a test that calls this again gets a screen with no
        // earlier selection.
        stack = showStack(screen("Home"));
        auto paging = make<S>();
        // Has to be set before the push, since the index is read while the view loads.
        paging->defaultSelectedIndex = defaultIndex;
        push(stack, paging);
        window->layoutIfNeeded();
        return paging;
    }

    // A slow vertical drag on the list area.
    void scrollVertically(CGFloat dy)
    {
        // A negative dy moves the finger up, which scrolls the header away first and then the
        // list; a positive one brings them back.
        synthetic_touches::panAt(window, {187, 650}, {0, dy}, 60, 3.0);
        drain();
    }
    void pageLeft()
    {
        // The finger goes from x = 330 to x = 80, which brings in the next page.
        synthetic_touches::panAt(window, {330, 650}, {-250, 0});
        drain();
    }
    void tapTitle(Screen& paging, int index)
    {
        synthetic_touches::tap(paging.segmented()->titleLabel(index));
        drain();
    }

    // Set by showPaging, or by a test that builds its screen itself.
    std::shared_ptr<UINavigationController> stack;
};

TEST_F(PagingScreenTest, TapsAndPansPageAndSwipeBackPopsOnlyFromTheFirstPage)
{
    auto paging = showPaging();
    auto& container = *paging->pager()->listContainerView();
    auto popGesture = stack->interactivePopGestureRecognizer();
    EXPECT_EQ(container.currentIndex(), 0);

    tapTitle(*paging, 1);
    EXPECT_EQ(container.currentIndex(), 1);
    EXPECT_EQ(paging->segmented()->selectedIndex(), 1);
    // Away from the first page the screen asks for no swipe-back, and the stack's gesture follows
    // at once.
    EXPECT_TRUE(paging->interactivePopDisabled());
    EXPECT_FALSE(popGesture->isEnabled());
    EXPECT_EQ(paging->telling().told, 1);

    pageLeft();
    EXPECT_EQ(container.currentIndex(), 2);
    EXPECT_EQ(paging->segmented()->selectedIndex(), 2);

    // Swipe-back is off: a rightward pan pages back.
    swipeBack({60, 650}, 250);
    EXPECT_EQ(stack->topViewController(), paging);
    EXPECT_EQ(container.currentIndex(), 1);
    // The second page is told again when it is reached by a pan, not just by a tap.
    EXPECT_EQ(paging->telling().told, 2);

    tapTitle(*paging, 0);
    EXPECT_FALSE(paging->interactivePopDisabled());
    // A tap to 1, a pan to 2, a pan back to 1 and a tap to 0. The selection on loading is not
    // among them.
    EXPECT_EQ(paging->hooked, (std::vector<int>{1, 2, 1, 0}));
    EXPECT_EQ(paging->telling().told, 2);

    // On the first page the same pan pops the screen; then everything is released.
    std::weak_ptr<Screen> weakScreen = paging;
    std::weak_ptr<PagingView> weakPager = paging->pager();
    std::weak_ptr<SegmentedTitleView> weakBar = paging->segmented();
    // Weak pointers, so that the test itself does not keep alive what it expects to be released.
    std::vector<std::weak_ptr<RowsChild>> weakChildren(paging->children.begin(), paging->children.end());
    swipeBack({60, 650}, 250);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // The test's own reference has to go too, or the screen would outlive the pop.
    paging.reset();
    drain();
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakPager.expired());
    EXPECT_TRUE(weakBar.expired());
    for (const auto& child : weakChildren) {
        EXPECT_TRUE(child.expired());
    }
}

TEST_F(PagingScreenTest, TheBarPinsUnderTheTopOnceTheHeaderHasScrolledAway)
{
    auto paging = showPaging();
    auto& pager = *paging->pager();
    // Converted to the pager's coordinates, so that the bar's place can be compared before and
    // after scrolling.
    const CGFloat restingY = paging->segmented()->convertRect(paging->segmented()->bounds(), &pager).minY();
    EXPECT_EQ(pager.mainTableViewMaxContentOffsetY(), 180);
    EXPECT_EQ(pager.mainTableView()->sectionHeaderTopPadding(), 0);

    scrollVertically(-500);
    auto list = paging->children[0]->table();
    // Of the 500 points the header takes 180 and then stops, which leaves at most 320 for the
    // list.
    EXPECT_EQ(pager.mainTableView()->contentOffset().y, 180);
    EXPECT_GT(list->contentOffset().y, 0); // the rest of the drag went to the list
    EXPECT_EQ(paging->segmented()->convertRect(paging->segmented()->bounds(), &pager).minY(), restingY - 180);

    // The second page's list has not been scrolled, so the downward drag below has no list to
    // bring back first and opens the header again.
    tapTitle(*paging, 1);
    galleryPicture(*window, home(), "paging-screen-pinned");
    scrollVertically(500);
    EXPECT_EQ(pager.mainTableView()->contentOffset().y, 0);
}

TEST_F(PagingScreenTest, SizesComeFromTheHeaderFrameAndTheBar)
{
    auto paging = showPaging();
    galleryPicture(*window, home(), "paging-screen-at-rest");
    auto& pager = *paging->pager();
    EXPECT_EQ(paging->tableHeaderViewHeight(pager), 180);
    paging->setHeader(make<UIView>(CGRect{0, 0, 375, 180.7}));
    // The fraction is cut off and not rounded: 180.7 gives 180, not 181.
    EXPECT_EQ(paging->tableHeaderViewHeight(pager), 180);
    EXPECT_EQ(pager.mainTableViewMaxContentOffsetY(), 180); // the container reloaded
    EXPECT_EQ(paging->heightForPinSectionHeader(pager), 40);
    paging->setTitles({});
    // The bar keeps its height without titles.
    EXPECT_EQ(paging->heightForPinSectionHeader(pager), 40);
    EXPECT_EQ(paging->segmented()->numberOfItems(), 0);
    EXPECT_EQ(paging->titleDataSource()->itemSpacing, 20);

    paging->setPinSectionHeaderVerticalOffset(88);
    EXPECT_EQ(pager.pinSectionHeaderVerticalOffset, 88);
    // The offset makes the bar pin lower, so the main table has less to scroll: 180 - 88 = 92.
    EXPECT_EQ(pager.mainTableViewMaxContentOffsetY(), 180 - 88);

    paging->setControllers({paging->children[0]});
    EXPECT_EQ(pager.listContainerView()->numberOfLists(), 1);
}

TEST_F(PagingScreenTest, ItemSpacingIsTheWidestGainOfTheSelectedFontAtLeast20)
{
    // Installed before the screen is built, so that its titles are measured with the fixed widths
    // from the start.
    TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    auto paging = showPaging();
    auto& source = *paging->titleDataSource();
    // Fixed metrics: 13 points give 6.5 per character, 16 give 8, 26 give 13.
    struct Case {
        const char* name;
        std::optional<UIFont> selected;
        std::vector<std::string> titles;
        CGFloat spacing;
    };
    // The gain is the width in the selected font less the width in the normal one of 13 points.
    // Thirteen characters at 16 points gain 13 × (8 - 6.5) = 19.5, so the minimum of 20 applies.
    // At 26 points "Abcd" gains 4 × (13 - 6.5) = 26 and "Ab" 13, and the wider gain counts.
    const Case cases[] = {
        {"gains of 19.5 at most", UIFont::systemFont(16), {"Thirteen char", "Four"}, 20},
        {"one title gains 26", UIFont::systemFont(26), {"Abcd", "Ab"}, 26},
        {"no selected font: no gain", std::nullopt, {"Income", "Spending"}, 20},
        {"no titles", UIFont::systemFont(26), {}, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the titles, because setTitles is what works out the spacing again.
        source.titleSelectedFont = c.selected;
        paging->setTitles(c.titles);
        EXPECT_EQ(source.itemSpacing, c.spacing);
        EXPECT_EQ(source.titles, c.titles);
        EXPECT_EQ(paging->segmented()->numberOfItems(), static_cast<int>(c.titles.size()));
    }
}

TEST_F(PagingScreenTest, TheDefaultIndexIsReadOnlyWhileTheViewLoads)
{
    for (int index : {0, 2}) {
        SCOPED_TRACE(index);
        auto paging = showPaging(index);
        EXPECT_EQ(paging->pager()->listContainerView()->currentIndex(), index);
        EXPECT_EQ(paging->segmented()->selectedIndex(), index);
        // A change after loading has no effect, even when new controllers make the container
        // reload: the page on display stays.
        paging->defaultSelectedIndex = 1;
        paging->setControllers({paging->children.begin(), paging->children.end()});
        EXPECT_EQ(paging->pager()->listContainerView()->currentIndex(), index);
    }
}

TEST_F(PagingScreenTest, ASelectionTellsOnlyAnAdoptingChildThatExists)
{
    auto paging = showPaging();
    auto& bar = *paging->segmented();
    // Called directly and not by a tap, so that indices without a title or a page can be tried as
    // well.
    paging->didSelectedItemAt(bar, 1);
    paging->didSelectedItemAt(bar, 2); // does not adopt
    paging->setControllers({paging->children[0], paging->children[1]});
    paging->didSelectedItemAt(bar, 2); // past the controllers
    paging->didSelectedItemAt(bar, 5);
    // From the first call alone: index 2 first met a child that does not adopt the delegate and
    // then no child at all.
    EXPECT_EQ(paging->telling().told, 1);
    // The hook hears of each index, including those past the controllers.
    EXPECT_EQ(paging->hooked, (std::vector<int>{1, 2, 2, 5}));
    // The last index was 5, and any index but 0 turns swipe-back off.
    EXPECT_TRUE(paging->interactivePopDisabled());
}

TEST_F(PagingScreenTest, AssignmentsBeforeLoadingAreUsedWhenItLoads)
{
    auto paging = make<BaseNormalPagingViewController>();
    auto child = make<RowsChild>();
    paging->setHeader(make<UIView>(CGRect{0, 0, 375, 120}));
    paging->setTitles({"Only"});
    paging->setControllers({child});
    paging->setPinSectionHeaderVerticalOffset(20);
    stack = showStack(screen("Home"));
    push(stack, paging);
    window->layoutIfNeeded();
    EXPECT_EQ(paging->segmented()->numberOfItems(), 1);
    // The header of 120 less the pin offset of 20, both given before there was a view.
    EXPECT_EQ(paging->pager()->mainTableViewMaxContentOffsetY(), 100);
    EXPECT_EQ(paging->pager()->currentList(), child);
}

TEST_F(PagingScreenTest, NoHeaderIsAHeaderOfHeightZero)
{
    for (bool beforeLoading : {true, false}) {
        SCOPED_TRACE(beforeLoading ? "taken away before loading" : "taken away on display");
        std::shared_ptr<BasePagingViewController> paging;
        if (beforeLoading) {
            paging = make<BaseNormalPagingViewController>();
            paging->setHeader(nullptr);
            paging->setTitles({"Only", "Other"});
            paging->setControllers({make<RowsChild>(), make<RowsChild>()});
        } else {
            // This screen sets its 180-point header while loading, so the header can be taken away
            // only after the push.
            paging = make<Screen>();
        }
        stack = showStack(screen("Home"));
        push(stack, paging);
        window->layoutIfNeeded();
        // On display this removes the 180-point header; in the other case it repeats what was
        // already set.
        paging->setHeader(nullptr);
        // Two controllers in both cases; the fixture screen goes from three pages to two here.
        paging->setControllers({paging->controllers()[0], paging->controllers()[1]});
        window->layoutIfNeeded();
        auto& pager = *paging->pager();
        EXPECT_EQ(paging->tableHeaderViewHeight(pager), 0);
        EXPECT_EQ(pager.mainTableViewMaxContentOffsetY(), 0);
        EXPECT_EQ(pager.listContainerView()->numberOfLists(), 2);
        // A header of no height must not take the list with it: the first page's rows are still
        // shown.
        EXPECT_TRUE(findLabel(window, "Row 0"));
    }
}

TEST_F(PagingScreenTest, EachTwinBuildsItsOwnContainer)
{
    auto normal = showPaging<Screen>();
    // The cast gives null when the container is not the refreshing kind, which tells the twins
    // apart.
    EXPECT_EQ(dynamic_cast<PagingListRefreshView*>(normal->pager().get()), nullptr);
    auto refresh = showPaging<FixtureScreen<BaseRefreshPagingViewController>>();
    EXPECT_NE(dynamic_cast<PagingListRefreshView*>(refresh->pager().get()), nullptr);
    EXPECT_EQ(refresh->pager()->listContainerView()->numberOfLists(), 3);
}

TEST_F(PagingScreenTest, AChildHandsItsTableScrollingToTheLatestCallback)
{
    auto child = make<RowsChild>();
    auto scroll = child->listScrollView(); // builds the table, not the view
    EXPECT_EQ(scroll, child->table());
    EXPECT_FALSE(child->isViewLoaded());
    EXPECT_EQ(child->listView(), child->view());
    // Asking for listView loaded the view, and asking again below must not load it a second time.
    EXPECT_EQ(child->loads, 1);
    child->listView();
    EXPECT_EQ(child->loads, 1);

    // The child is in no window, so the table gets its size by hand: 300 points against 1320 of
    // rows leave room for the offsets used below.
    child->table()->setFrame({0, 0, 375, 300});
    child->table()->layoutIfNeeded();
    child->table()->setContentOffset({0, 10}); // no callback yet: ignored
    std::vector<std::string> calls;
    child->listViewDidScrollCallback([&](UIScrollView& s) { calls.push_back(&s == scroll.get() ? "first" : "?"); });
    child->table()->setContentOffset({0, 20});
    child->listViewDidScrollCallback([&](UIScrollView& s) { calls.push_back(&s == scroll.get() ? "second" : "?"); });
    child->table()->setContentOffset({0, 30});
    child->table()->setContentOffset({0, 200});
    // The second callback replaced the first instead of joining it: offset 20 went to the first,
    // 30 and 200 to the second.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));
}

} // namespace
