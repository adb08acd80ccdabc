/*
 * Builds three pages of ready-made components filled with sample data: code-entry rows, a card
 * carousel and a paging screen. The first two are plain root views with fixed frames, while the
 * paging page needs a window, a view controller and a simulated finger. Carousel and paging views
 * pull their content from data source objects defined here, so those objects must be complete
 * before a reload. Helpers such as text and keepWith and several colours come from PageParts.
 */
#include "examples/platform-gallery/ComponentPages.hpp"

#include "examples/platform-gallery/PageParts.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/components/CarouselPagerView.hpp"
#include "platform/ui/components/CodeBoxView.hpp"
#include "platform/ui/components/PagingListContainerView.hpp"
#include "platform/ui/components/PagingView.hpp"
#include "platform/ui/components/SegmentedIndicatorLineView.hpp"
#include "platform/ui/components/SegmentedTitleDataSource.hpp"
#include "platform/ui/components/SegmentedTitleView.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CAGradientLayer.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/testing/ListDrivers.hpp"

#include <string>
#include <utility>

namespace gallery {

namespace {

const UIColor lightBackground = UIColor::fromRGB(0xF5F5F7);
const UIColor border = UIColor::fromRGB(0xE5E5EA);
const UIColor orange = UIColor::fromRGB(0xFF8A00);

constexpr double pageWidth = 375;

// The label spans the whole page width and centres its text, so a caller gives only the height at
// which it stands.
void caption(UIView& parent, double y, const std::string& value)
{
    auto label = text(parent, value, UIFont::systemFont(11), grey);
    label->setTextAlignment(NSTextAlignment::center);
    label->setFrame({0, y, pageWidth, 16});
}

// ---- code box ----

// A six-box row as the verification page builds it, on a 375-point screen.
std::shared_ptr<CodeBoxView> codeRow(UIView& parent, double y)
{
    // The 336 is six boxes of 56. The 39 points left over are split into seven equal gaps of about
    // 5.57: five between the boxes and one at each side. The row therefore starts at 5.57 and is
    // about 363.86 wide, ending the same distance from the right edge. A change of box size or
    // count must be made in all these numbers.
    double gap = (pageWidth - 336) / 7;
    auto row = make<CodeBoxView>(6, CGRect{gap, y, 336 + 5 * gap, 56});
    row->keyboardType = CodeBoxView::KeyboardType::numberPad;
    row->boxSize = CGSize{56, 56};
    // A reference, so the assignments below change the row itself; a copy would leave it with its
    // default look.
    auto& look = row->appearance;
    look.backgroundEmpty = UIColor::white();
    look.backgroundFilled = lightBackground;
    look.backgroundCursor = UIColor::white();
    look.borderEmpty = border;
    look.borderFilled = UIColor::clear();
    look.borderCursor = UIColor::systemBlue();
    look.cornerRadius = 6;
    look.textColor = ink;
    look.font = UIFont::systemFont(20);
    // Called once the box size, keyboard and look are set, so that the boxes are prepared from
    // these values.
    row->prepareView();
    parent.addSubview(row);
    return row;
}

std::shared_ptr<UIView> codeBoxPage()
{
    auto root = make<UIView>(CGRect{0, 0, pageWidth, 300});
    root->setBackgroundColor(UIColor::white());
    codeRow(*root, 24);
    caption(*root, 84, "empty, not editing");
    auto typing = codeRow(*root, 120);
    // Editing starts before the text goes in. Two digits fill boxes one and two, which leaves the
    // cursor in the third.
    typing->prepareViewAndBeginEditing();
    typing->insertText("27");
    caption(*root, 180, "editing: two digits, the cursor in the third box");
    auto full = codeRow(*root, 216);
    // Filled without starting to edit, so this row shows the filled look alone.
    full->insertText("270419");
    caption(*root, 276, "all six filled: light boxes without borders");
    return root;
}

// ---- carousel ----

struct Card {
    std::string name;
    std::string number;
    // The two ends of the gradient: this one at the top left corner, the next at the bottom right.
    UIColor from;
    UIColor to;
};

// A card face: a gradient with its name and number.
class CardCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;

    // Can be called again on a reused cell: it replaces both colours and both texts, so nothing of
    // the previous card stays. The holder line is the same for each card and is left alone.
    void show(const Card& card)
    {
        gradient_->colors = {card.from, card.to};
        name_->setText(card.name);
        number_->setText(card.number);
        setNeedsLayout();
    }

    void layoutSubviews() override
    {
        UICollectionViewCell::layoutSubviews();
        CGRect b = contentView()->bounds();
        // A layer added by hand is not resized with its view, so its frame is set at each layout.
        // The number and holder lines are measured from the bottom: on a card 175 high they start
        // at 111 and 139, and on one 327 wide the text gets 279 points.
        gradient_->setFrame(b);
        name_->setFrame({24, 20, b.width() - 48, 22});
        number_->setFrame({24, b.height() - 64, b.width() - 48, 24});
        holder_->setFrame({24, b.height() - 36, b.width() - 48, 16});
    }

protected:
    // Makes the layer and labels that show and layoutSubviews use without a null check, so it has
    // to run before either.
    void initialize() override
    {
        UICollectionViewCell::initialize();
        contentView()->layer()->cornerRadius = 12;
        contentView()->setClipsToBounds(true);
        gradient_ = make<CAGradientLayer>();
        gradient_->startPoint = {0, 0};
        gradient_->endPoint = {1, 1};
        // Index 0 puts the gradient beneath the labels' layers; on top it would hide the text.
        contentView()->layer()->insertSublayer(gradient_, 0);
        name_ = text(*contentView(), "", UIFont::systemFont(14, UIFontWeight::semibold), UIColor::white());
        number_ = text(*contentView(), "", UIFont::systemFont(18, UIFontWeight::medium), UIColor::white());
        holder_ = text(*contentView(), "CARD HOLDER  ·  MIA CHEN", UIFont::systemFont(10),
                       UIColor::white().withAlphaComponent(0.7));
    }

private:
    std::shared_ptr<CAGradientLayer> gradient_;
    std::shared_ptr<UILabel> name_;
    std::shared_ptr<UILabel> number_;
    std::shared_ptr<UILabel> holder_;
};

class Cards : public CarouselPagerDataSource {
public:
    std::vector<Card> cards{
        {"Virtual USD", "5236  8841  0027  4410", UIColor::fromRGB(0x2E6BE6), UIColor::fromRGB(0x7B5CFA)},
        {"Travel EUR", "4929  1044  7761  0932", UIColor::fromRGB(0x1F9D6B), UIColor::fromRGB(0x2BB673)},
        {"Shopping HKD", "5412  7503  3318  6605", UIColor::fromRGB(0xF2545B), UIColor::fromRGB(0xF5A623)}};

    int numberOfItems(CarouselPagerView&) override { return static_cast<int>(cards.size()); }
    std::shared_ptr<UICollectionViewCell> cellForItemAt(CarouselPagerView& pager, int index) override
    {
        // The cast is unchecked. It holds because carouselPage registers CardCell under this same
        // name, so the registration and this lookup must change together.
        auto cell = std::static_pointer_cast<CardCell>(pager.dequeueReusableCell(AnyClass::of<CardCell>().name(), index));
        cell->show(cards.at(static_cast<std::size_t>(index)));
        return cell;
    }
    CarouselPagerLayout layoutForPagerView(CarouselPagerView&) override
    {
        // The width leaves 24 points at each side of the page, giving 327. The height keeps the
        // 327 to 175 proportion, so here it comes to exactly 175.
        double width = pageWidth - 48;
        return {.itemSize = {width, width * 175 / 327},
                .itemSpacing = 8,
                .itemHorizontalCenter = true,
                .layoutType = CarouselLayoutType::linear};
    }
};

std::shared_ptr<UIView> carouselPage()
{
    auto root = make<UIView>(CGRect{0, 0, pageWidth, 260});
    root->setBackgroundColor(background);
    // The same sum as in layoutForPagerView, so the pager is exactly one card high. Change both
    // together.
    double height = (pageWidth - 48) * 175 / 327;
    auto cards = std::make_shared<Cards>();
    auto pager = make<CarouselPagerView>(CGRect{0, 24, pageWidth, height});
    pager->setDataSource(cards);
    // The class has to be registered before reloadData, since the data source dequeues cells by
    // this name.
    pager->registerClass(AnyClass::of<CardCell>(), AnyClass::of<CardCell>().name());
    // An inset of 24 at both sides leaves 327 of the 375 points, the width of one card, so the
    // first and last cards can also rest in the centre.
    pager->collectionView()->setContentInset({0, 24, 0, 24});
    // The local pointer to the data source ends with this function, but the pager still needs its
    // cards when it is laid out and drawn later.
    keepWith(*pager, cards);
    root->addSubview(pager);
    pager->reloadData();
    // Comes after the reload, when the pager knows its three items. With card 1 centred, 24 points
    // remain at each side; 8 are spacing, so 16 points of each neighbour show.
    pager->scrollToItem(1, false);
    caption(*root, 24 + height + 16, "327 x 175 cards 8 apart, the current one centred");
    caption(*root, 24 + height + 34, "scrolled to the middle card: both neighbours peek in");
    return root;
}

// ---- paging screen ----

struct Bill {
    std::string merchant;
    std::string amount;
};

// One page: a list of bills that hands its scrolling to the container.
class BillList : public PagingListChild, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Only stores the bills. The table is made in build, because a constructor has no shared
    // pointer to its own object yet.
    BillList(std::vector<Bill> bills) : bills_(std::move(bills)) {}

    // Must be called once, right after construction, with the pointer that owns this same object.
    // The table takes it as data source and delegate, and until then both listView and
    // listScrollView return null.
    void build(const std::shared_ptr<BillList>& self)
    {
        table_ = make<UITableView>();
        table_->setBackgroundColor(UIColor::white());
        table_->registerClass(AnyClass::of<UITableViewCell>(), "bill");
        table_->setRowHeight(56);
        table_->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
        table_->setSeparatorColor(line);
        table_->setSeparatorInset({0, 20, 0, 20});
        // As in UIKit, an empty footer stops the table from drawing separators for blank rows
        // under a short list, such as the three bills of the second page.
        table_->setTableFooterView(make<UIView>());
        table_->setDataSource(self);
        table_->setDelegate(self);
    }

    std::shared_ptr<UIView> listView() override { return table_; }
    std::shared_ptr<UIScrollView> listScrollView() override { return table_; }
    void listViewDidScrollCallback(std::function<void(UIScrollView&)> callback) override
    {
        // There is one slot, so a later callback replaces the earlier one.
        callback_ = std::move(callback);
    }

    int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(bills_.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& table, const IndexPath& path) override
    {
        auto cell = table.dequeueReusableCell("bill", path);
        // A reused cell already has its labels, so they are made only for an empty one; otherwise
        // each reuse would stack another pair. The tags 1 and 2 are how the lines below find them
        // again, and differ from 0, the tag a view has by default.
        if (cell->contentView()->subviews().empty()) {
            auto merchant = text(*cell->contentView(), "", UIFont::systemFont(15), ink);
            merchant->tag = 1;
            merchant->setFrame({20, 18, 220, 20});
            auto amount = text(*cell->contentView(), "", UIFont::systemFont(15, UIFontWeight::semibold), ink);
            amount->tag = 2;
            amount->setTextAlignment(NSTextAlignment::right);
            // Starts at 215 and ends at 355, so amounts line up 20 points from the right edge,
            // like the separators.
            amount->setFrame({pageWidth - 160, 18, 140, 20});
        }
        const auto& bill = bills_.at(static_cast<std::size_t>(path.row));
        std::static_pointer_cast<UILabel>(cell->contentView()->viewWithTag(1))->setText(bill.merchant);
        std::static_pointer_cast<UILabel>(cell->contentView()->viewWithTag(2))->setText(bill.amount);
        return cell;
    }
    void scrollViewDidScroll(UIScrollView& scrollView) override
    {
        // Empty until the container registers itself, and calling an empty std::function throws.
        // The table may scroll before that.
        if (callback_) {
            callback_(scrollView);
        }
    }

private:
    std::vector<Bill> bills_;
    std::shared_ptr<UITableView> table_;
    std::function<void(UIScrollView&)> callback_;
};

// A screen with a balance header, the title bar pinned under it and one bill list per title.
class PagingScreen : public UIViewController, public PagingViewDelegate, public SegmentedTitleViewDelegate {
public:
    std::shared_ptr<PagingView> pager;
    // One list per title, in the same order; filled in viewDidLoad, so empty until the view has
    // loaded.
    std::vector<std::shared_ptr<BillList>> lists;

    void viewDidLoad() override
    {
        UIViewController::viewDidLoad();
        view()->setBackgroundColor(background);
        // The order follows the titles set below: all, income, spending. The number of entries
        // must match the number of titles, because numberOfLists is taken from here and the bar
        // shows one title for each.
        std::vector<std::vector<Bill>> pages{
            {{"Blue Bottle Coffee", "-4.80"}, {"Top-up", "+200.00"}, {"Metro Transit", "-2.75"}, {"Netflix", "-15.49"},
             {"Amazon Marketplace", "-56.19"}, {"Refund: Amazon", "+12.00"}, {"Whole Foods", "-83.20"},
             {"Uber", "-18.60"}, {"Exchange EUR", "+108.40"}, {"Apple", "-0.99"}},
            {{"Top-up", "+200.00"}, {"Refund: Amazon", "+12.00"}, {"Exchange EUR", "+108.40"}},
            {{"Blue Bottle Coffee", "-4.80"}, {"Metro Transit", "-2.75"}, {"Netflix", "-15.49"}}};
        for (auto& bills : pages) {
            auto list = std::make_shared<BillList>(std::move(bills));
            list->build(list);
            lists.push_back(list);
        }
        // The title bar and the pager take this screen as a shared pointer, which a raw this
        // cannot supply.
        auto self = std::static_pointer_cast<PagingScreen>(sharedOf(this));

        // The 180 here is also the header height reported to the pager, and the bar's 40 below is
        // the pinned height. Both are read back from the frames, so there is no second number to
        // keep in step.
        header_ = make<UIView>(CGRect{0, 0, pageWidth, 180});
        header_->setBackgroundColor(UIColor::fromRGB(0x2E6BE6));
        text(*header_, "Total balance (USD)", UIFont::systemFont(13), UIColor::white().withAlphaComponent(0.8))
            ->setFrame({24, 64, 300, 18});
        text(*header_, "1,204.50", UIFont::systemFont(34, UIFontWeight::semibold), UIColor::white())
            ->setFrame({24, 88, 300, 42});

        titles_ = make<SegmentedTitleDataSource>();
        titles_->titles = {"All", "Income", "Spending"};
        titles_->titleNormalColor = grey;
        titles_->titleSelectedColor = orange;
        titles_->titleNormalFont = UIFont::systemFont(13);
        titles_->titleSelectedFont = UIFont::systemFont(16, UIFontWeight::semibold);
        bar_ = make<SegmentedTitleView>(CGRect{0, 0, pageWidth, 40});
        bar_->setBackgroundColor(UIColor::white());
        bar_->setDataSource(titles_);
        bar_->setDelegate(self);
        auto indicator = make<SegmentedIndicatorLineView>();
        indicator->indicatorColor = orange;
        indicator->indicatorWidth = 11;
        indicator->indicatorHeight = 4;
        indicator->indicatorCornerRadius = 2;
        bar_->setIndicators({indicator});

        // Made after the lists, header and bar, since the pager gets all of them by asking this
        // screen.
        pager = make<PagingView>(self);
        pager->automaticallyDisplayListVerticalScrollIndicator = false;
        view()->addSubview(pager);
        pager->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });
        // Ties the bar to the pager's list container, so the pager has to exist first. The reload
        // follows once titles, indicator and container are all set.
        bar_->setListContainer(pager->listContainerView());
        bar_->reloadData();
    }

    // The cast drops fractions: 180.0 gives 180, but 180.5 would too.
    int tableHeaderViewHeight(PagingView&) override { return static_cast<int>(header_->frame().height()); }
    std::shared_ptr<UIView> tableHeaderView(PagingView&) override { return header_; }
    int heightForPinSectionHeader(PagingView&) override { return static_cast<int>(bar_->frame().height()); }
    std::shared_ptr<UIView> viewForPinSectionHeader(PagingView&) override { return bar_; }
    int numberOfLists(PagingView&) override { return static_cast<int>(lists.size()); }
    std::shared_ptr<PagingListChild> initListAtIndex(PagingView&, int index) override
    {
        // Hands out the list built in viewDidLoad instead of a new one; an index outside the lists
        // throws.
        return lists.at(static_cast<std::size_t>(index));
    }

private:
    std::shared_ptr<UIView> header_;
    std::shared_ptr<SegmentedTitleDataSource> titles_;
    std::shared_ptr<SegmentedTitleView> bar_;
};

// The paging screen in a window, the header partly scrolled away by a finger still on the list.
std::shared_ptr<UIView> pagingPage()
{
    auto window = make<UIWindow>();
    window->setBackgroundColor(UIColor::white());
    auto screen = make<PagingScreen>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // Loads the screen and lays it out first, because the drag below needs the first list to exist
    // and to have its size.
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    // A finger moves on the clock: a virtual one for the drag, from the time it is now.
    clock_control::useVirtual(Date::now().timeIntervalSince1970);
    // The drag goes 56 points upward, the height of one row. The object is kept with the window so
    // that the finger stays down while the page is drawn; letting it go here would end the hold.
    keepWith(*window, std::make_shared<list_drivers::HeldDrag>(screen->lists[0]->listView(), CGPoint{0, -56}));
    // The clock is shared by the whole process, so it is put back for the pages built after this
    // one.
    clock_control::useSystem();
    return window;
}

} // namespace

// Pairs names with functions and builds nothing itself, so a page's window and clock changes
// happen only when that page is asked for.
std::vector<Page> componentPages()
{
    return {{"components-code-box", codeBoxPage},
            {"components-carousel", carouselPage},
            {"components-paging", pagingPage}};
}

} // namespace gallery
