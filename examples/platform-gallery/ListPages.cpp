/*
 * Builds two list pages from fixed data. The first shows a bill screen in a window; the screen
 * serves as its own table's data source and delegate, and a drag is then held on the table. The
 * second puts three collection views and a table on one plain view: a single source object answers
 * for all three collections by their tag, and a small one feeds the table. Cells are registered
 * and dequeued under their class name, which the casts to the concrete cell types rely on. Both
 * pages lay out their content first and only then scroll or drag it.
 */
#include "examples/platform-gallery/ListPages.hpp"

#include "examples/platform-gallery/PageParts.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIActivityIndicatorView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/ListDrivers.hpp"

#include <string>
#include <utility>

namespace gallery {

namespace {

const UIColor mint = UIColor::fromRGB(0x2BB673);

// ---- the list screen ----

struct ListedBill {
    // The texts are shown exactly as stored, so the sign and the currency are part of `amount`.
    std::string merchant;
    std::string when;
    std::string amount;
    // Affects only the colour of the amount and is not derived from its sign. The default lets
    // entries for ordinary payments leave it out.
    bool credit = false;
};

// A row of the bill list: merchant over time at the left, the amount at the right.
class BillCell : public UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;

    // Sets every text and also the colour in both cases, because a reused cell still carries the
    // values of the row it showed before. Without the `ink` branch a payment could turn up in the
    // credit colour.
    void show(const ListedBill& bill)
    {
        merchant_->setText(bill.merchant);
        when_->setText(bill.when);
        amount_->setText(bill.amount);
        amount_->setTextColor(bill.credit ? mint : ink);
    }

protected:
    // Creates the labels once per cell, empty; `show` fills them for each row and needs them to
    // exist. The base class is set up first, as the labels go into its content view.
    void initialize() override
    {
        UITableViewCell::initialize();
        selectionStyle = UITableViewCellSelectionStyle::none;
        merchant_ = text(*contentView(), "", UIFont::systemFont(15, UIFontWeight::medium), ink);
        when_ = text(*contentView(), "", UIFont::systemFont(12), grey);
        amount_ = text(*contentView(), "", UIFont::systemFont(15, UIFontWeight::semibold), ink);
        merchant_->snp().makeConstraints([](ConstraintMaker& make) {
            make.left().equalToSuperview().offset(24);
            make.top().equalToSuperview().offset(12);
        });
        // The time hangs from the merchant's left and bottom edges, so moving the merchant label
        // moves both.
        when_->snp().makeConstraints([this](ConstraintMaker& make) {
            make.left().equalTo(merchant_->snp().left());
            make.top().equalTo(merchant_->snp().bottom()).offset(4);
        });
        amount_->snp().makeConstraints([](ConstraintMaker& make) {
            make.right().equalToSuperview().offset(-24);
            make.centerY().equalToSuperview();
        });
    }

private:
    std::shared_ptr<UILabel> merchant_;
    std::shared_ptr<UILabel> when_;
    std::shared_ptr<UILabel> amount_;
};

class BillsScreen : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Null until `viewDidLoad` has run, so it may be used from outside only once the screen's view
    // is loaded.
    std::shared_ptr<UITableView> table;

    void viewDidLoad() override
    {
        UIViewController::viewDidLoad();
        setTitle("Bills");
        view()->setBackgroundColor(background);
        table = make<UITableView>();
        table->setBackgroundColor(UIColor::white());
        // `cellForRowAt` dequeues with this same name and casts the result to `BillCell` without a
        // check, so the registration and the cast have to name the same class.
        table->registerClass(AnyClass::of<BillCell>(), AnyClass::of<BillCell>().name());
        table->setRowHeight(64);
        table->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
        table->setSeparatorColor(line);
        table->setSeparatorInset({0, 24, 0, 24});
        // An empty footer view is the usual way to stop a table from drawing separators for blank
        // rows below the last one.
        table->setTableFooterView(make<UIView>());
        // The setters take shared pointers, so the screen must itself be owned by one, as it is
        // when created with `make`. The cast is needed because the table expects the data source
        // and delegate interfaces, which the base controller lacks.
        table->setDataSource(std::static_pointer_cast<BillsScreen>(sharedOf(this)));
        table->setDelegate(std::static_pointer_cast<BillsScreen>(sharedOf(this)));
        view()->addSubview(table);
        table->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });

        auto header = make<RefreshHeader>();
        header->lastUpdatedTimeLabel()->setHidden(true);
        header->loadingView()->setStyle(UIActivityIndicatorViewStyle::medium);
        table->setRefreshHeader(header);

        // The view arrives with its frame already fitted, as a table takes the height of its
        // header view from that frame.
        table->setTableHeaderView(balanceHeader());
    }

    int numberOfSections(UITableView&) override { return static_cast<int>(sections_.size()); }
    // The section index selects a pair in `sections_` and its second part holds the bills: section
    // 0 gives 3 rows and section 1 gives 6. The index is not checked and must be below
    // `numberOfSections`.
    int numberOfRowsInSection(UITableView&, int section) override
    {
        return static_cast<int>(sections_[static_cast<std::size_t>(section)].second.size());
    }
    // Row content comes straight from `sections_`, so the counts given above and the lookups here
    // stay in step as long as both read the same vector.
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& path) override
    {
        auto cell = std::static_pointer_cast<BillCell>(
            tableView.dequeueReusableCell(AnyClass::of<BillCell>().name(), path));
        cell->show(sections_[static_cast<std::size_t>(path.section)].second[static_cast<std::size_t>(path.row)]);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(UITableView&, int section) override
    {
        return sections_[static_cast<std::size_t>(section)].first;
    }
    CGFloat heightForHeaderInSection(UITableView&, int) override { return 32; }

private:
    // The balance card, fitted to its content at the screen's width, as the list screens do.
    static std::shared_ptr<UIView> balanceHeader()
    {
        auto header = make<UIView>();
        header->setBackgroundColor(background);
        // The header has no superview while it is measured, so it carries its own width; without
        // it the fitting would shrink to the width of the texts. The number has to match the width
        // of the screen.
        header->snp().makeConstraints([](ConstraintMaker& make) { make.width().equalTo(375); });
        auto card = make<UIView>();
        card->setBackgroundColor(accent);
        card->layer()->cornerRadius = 14;
        header->addSubview(card);
        // The inset applies on all four sides, so the card's height plus 32 is the height of the
        // header.
        card->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview().inset(16); });
        auto caption = text(*card, "Card balance", UIFont::systemFont(13), UIColor::white().withAlphaComponent(0.8));
        auto amount = text(*card, "1,204.50 USD", UIFont::systemFont(28, UIFontWeight::semibold), UIColor::white());
        auto note = text(*card, "Card \u2022\u2022\u2022\u2022 4821  \u00b7  updated just now", UIFont::systemFont(12),
                         UIColor::white().withAlphaComponent(0.8));
        caption->snp().makeConstraints([](ConstraintMaker& make) {
            make.left().top().equalToSuperview().offset(18);
        });
        amount->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(caption->snp().left());
            make.top().equalTo(caption->snp().bottom()).offset(6);
        });
        note->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(caption->snp().left());
            make.top().equalTo(amount->snp().bottom()).offset(10);
            // Joins the last label to the card's bottom, which lets the content decide the height:
            // 16 + 18 + caption + 6 + amount + 10 + note + 18 + 16, or 102 less 18 for the gaps,
            // 84, plus the three label heights.
            make.bottom().equalToSuperview().offset(-18);
        });
        CGSize fitted = header->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize);
        // Turns the fitted size into a frame, since nothing constrains the header from outside.
        header->setFrame({0, 0, fitted.width, fitted.height});
        return header;
    }

    // One pair per section, with its title and its bills in display order. The vector is filled
    // when the screen is constructed, before the table can ask for anything.
    std::vector<std::pair<std::string, std::vector<ListedBill>>> sections_{
        {"Today",
         {{"Blue Bottle Coffee", "09:12", "-4.80 USD"},
          {"Top-up from USD wallet", "08:40", "+200.00 USD", true},
          {"Metro Transit", "08:05", "-2.75 USD"}}},
        {"Earlier",
         {{"Amazon Marketplace", "05-12 21:33", "-56.19 USD"},
          {"Refund: Amazon", "05-11 10:02", "+12.00 USD", true},
          {"Netflix", "05-10 00:01", "-15.49 USD"},
          {"Whole Foods Market", "05-09 18:47", "-83.20 USD"},
          {"Exchange EUR to USD", "05-08 12:30", "+108.40 USD", true},
          {"Uber", "05-08 09:15", "-18.60 USD"}}}};
};

// A list screen in a navigation stack, its table pulled down past the refresh header by a
// finger that has not lifted: the header shows its arrow turned up.
std::shared_ptr<UIView> listScreenPage()
{
    auto window = make<UIWindow>();
    window->setBackgroundColor(UIColor::white());
    auto screen = make<BillsScreen>();
    // The screen is handed over as the root of the navigation stack, while the local pointer is
    // kept to reach its table for the drag.
    window->setRootViewController(make<UINavigationController>(screen));
    window->makeKeyAndVisible();
    // Pending work has to finish before the drag starts: the table must exist and have its rows
    // and refresh header laid out for the pull to act on them.
    RunLoop::main().runUntilIdle();
    // A finger moves on the clock: a virtual one for the drag, from the time it is now.
    clock_control::useVirtual(Date::now().timeIntervalSince1970);
    // The drag is made here, between the two clock switches, and passed to `keepWith` together
    // with the window. As a mere temporary it would be destroyed at the end of this statement,
    // while the finger is meant to stay down.
    keepWith(*window, std::make_shared<list_drivers::HeldDrag>(screen->table, CGPoint{0, 96}));
    // Puts the real clock back, because the clock setting is global and would otherwise carry over
    // to whatever runs next.
    clock_control::useSystem();
    return window;
}

// ---- collections ----

// A capsule with a text, selected in the accent colour.
class ChipCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;
    // Created in `initialize`; `setSelected` uses it without a check and so must not run earlier.
    std::shared_ptr<UILabel> label;

    // Sets all three colours for both states, so a chip that is deselected or reused goes back
    // fully to the plain look.
    void setSelected(bool selected) override
    {
        UICollectionViewCell::setSelected(selected);
        label->setBackgroundColor(selected ? accent : UIColor::white());
        label->setTextColor(selected ? UIColor::white() : ink);
        label->layer()->borderColor = selected ? accent : line;
    }

protected:
    void initialize() override
    {
        UICollectionViewCell::initialize();
        label = text(*contentView(), "", UIFont::systemFont(14), ink);
        label->setTextAlignment(NSTextAlignment::center);
        // The background, text and border colours set here equal the unselected ones in
        // `setSelected`, so a new chip looks right before its state is ever set. Change them in
        // both places.
        label->setBackgroundColor(UIColor::white());
        // Half of the 38 height given in `sizeForItemAt`, which rounds the ends into a capsule.
        label->layer()->cornerRadius = 19;
        label->layer()->borderWidth = 1;
        label->layer()->borderColor = line;
        // Cuts the label's background to the rounded corners.
        label->setClipsToBounds(true);
        label->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });
    }
};

// An avatar over a caption, for the recent-payee strip.
class AvatarCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;
    std::shared_ptr<UIView> avatar;
    std::shared_ptr<UILabel> caption;

protected:
    void initialize() override
    {
        UICollectionViewCell::initialize();
        avatar = make<UIView>();
        avatar->layer()->cornerRadius = 12;
        contentView()->addSubview(avatar);
        caption = text(*contentView(), "", UIFont::systemFont(12), ink);
        caption->setTextAlignment(NSTextAlignment::center);
        // The avatar is fixed to the top and the caption to the bottom, with nothing between them,
        // so the cell's height keeps them apart. The strip's 64 high items leave 64 - 38 = 26 for
        // the caption.
        avatar->snp().makeConstraints([](ConstraintMaker& make) {
            make.top().centerX().equalToSuperview();
            make.width().height().equalTo(38);
        });
        caption->snp().makeConstraints([](ConstraintMaker& make) {
            make.bottom().left().right().equalToSuperview();
        });
    }
};

// A bordered cell of a grid of texts.
class GridCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;
    std::shared_ptr<UILabel> label;

protected:
    void initialize() override
    {
        UICollectionViewCell::initialize();
        contentView()->layer()->borderWidth = 0.5;
        contentView()->layer()->borderColor = grey;
        contentView()->setBackgroundColor(UIColor::white());
        label = text(*contentView(), "", UIFont::systemFont(12), ink);
        label->setTextAlignment(NSTextAlignment::center);
        // Lets a long text wrap within the cell. A cell is a third of 343, about 114.3, which
        // leaves some 102.3 for the text after the insets.
        label->setNumberOfLines(0);
        label->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview().inset(6); });
    }
};

// One data source for the three collections of the page, told apart by their tags.
class Collections : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    // Plain integers, so they compare directly with a view's `tag`. They start at 1 because an
    // untagged view has 0 in UIKit's convention.
    enum Tag { strip = 1, chips = 2, grid = 3 };

    std::vector<std::string> payees{"Add", "Mia", "Noah", "Chen Li", "Omar", "Ava"};
    std::vector<std::string> filters{"All", "Topup", "Payout", "Transfer", "Exchange"};
    // Each inner vector is a section of the grid and may have its own length, as the last one
    // shows with two entries.
    std::vector<std::vector<std::string>> rows{{"Card", "Fee", "Limit"},
                                               {"Virtual", "0.00 USD", "5,000 USD a day"},
                                               {"Physical", "9.90 USD"}};

    // Every grid row is a section of its own. A flow layout starts each section on a new line, so
    // a short row is not filled up with items of the next.
    int numberOfSections(UICollectionView& collection) override
    {
        return collection.tag == grid ? static_cast<int>(rows.size()) : 1;
    }
    int numberOfItemsInSection(UICollectionView& collection, int section) override
    {
        switch (collection.tag) {
        case strip:
            return static_cast<int>(payees.size());
        case chips:
            return static_cast<int>(filters.size());
        // Any tag other than strip and chips is treated as the grid. The counts are 6 payees, 5
        // filters, and 3, 3 and 2 for the grid's sections.
        default:
            return static_cast<int>(rows[static_cast<std::size_t>(section)].size());
        }
    }
    // The tag decides which cell class is dequeued and cast to, without a check, so each
    // collection must have been registered with the class that belongs to its tag.
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collection, const IndexPath& path) override
    {
        auto item = static_cast<std::size_t>(path.item());
        switch (collection.tag) {
        case strip: {
            auto cell = std::static_pointer_cast<AvatarCell>(
                collection.dequeueReusableCell(AnyClass::of<AvatarCell>().name(), path));
            // The first entry gets the neutral line colour and the others the same violet at
            // growing alpha: 0.37 for item 1 up to 0.85 for item 5. Item 6 would still give 0.97,
            // but item 7 would pass 1.
            cell->avatar->setBackgroundColor(item == 0 ? line : UIColor::fromRGB(0x7B5CFA, 0.25 + 0.12 * item));
            cell->caption->setText(payees[item]);
            return cell;
        }
        case chips: {
            auto cell = std::static_pointer_cast<ChipCell>(
                collection.dequeueReusableCell(AnyClass::of<ChipCell>().name(), path));
            // Only the text is set here; the colours belong to `setSelected`.
            cell->label->setText(filters[item]);
            return cell;
        }
        default: {
            auto cell = std::static_pointer_cast<GridCell>(
                collection.dequeueReusableCell(AnyClass::of<GridCell>().name(), path));
            cell->label->setText(rows[static_cast<std::size_t>(path.section)][item]);
            return cell;
        }
        }
    }
    CGSize sizeForItemAt(UICollectionView& collection, UICollectionViewLayout& layout, const IndexPath& path) override
    {
        if (collection.tag == chips) {
            // The text's width and 16 on either side, as the chip filter measures.
            auto measure = make<UILabel>();
            // Must be the font `ChipCell` gives its label, or the measured width will not fit the
            // drawn text.
            measure->setFont(UIFont::systemFont(14));
            measure->setText(filters[static_cast<std::size_t>(path.item())]);
            // The width of 1e6 stands for no limit, so the text is measured on one line. A text 40
            // wide gives a chip of 72 by 38.
            return {measure->sizeThatFits({1e6, 38}).width + 32, 38};
        }
        if (collection.tag == grid) {
            // A third of the 343 width that `collectionsPage` gives the grid, so three cells fill
            // a line exactly. Three rows of 44 likewise make its height of 132.
            return {(375 - 32) / 3.0, 44};
        }
        // Reached for the strip, whose item size is set on its layout.
        return UICollectionViewDelegateFlowLayout::sizeForItemAt(collection, layout, path);
    }
};

// Creates, wires up and adds one collection. `tag` and `cellClass` must belong together, since
// `source` picks its cell type by the tag alone. Data source and delegate are the same object,
// which supplies both the cells and their sizes.
std::shared_ptr<UICollectionView> collection(UIView& parent, CGRect frame, int tag,
                                             const std::shared_ptr<UICollectionViewFlowLayout>& layout,
                                             const std::shared_ptr<Collections>& source, AnyClass cellClass)
{
    auto view = make<UICollectionView>(frame, layout);
    view->tag = tag;
    view->setBackgroundColor(std::nullopt);
    view->registerClass(cellClass, cellClass.name());
    view->setDataSource(source);
    view->setDelegate(source);
    parent.addSubview(view);
    return view;
}

// Plain rows for the table at the bottom of the collections page.
class PlainRows : public UITableViewDataSource {
public:
    int numberOfRowsInSection(UITableView&, int) override { return 6; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& table, const IndexPath& path) override
    {
        auto cell = table.dequeueReusableCell("Plain");
        // No class is registered for this identifier, so the queue is empty at first and the cell
        // is made here under the same name, ready for later reuse.
        if (!cell) {
            cell = make<UITableViewCell>(UITableViewCellStyle::value1, "Plain");
        }
        // Both texts are derived from the row, counted from 1: row 0 reads "Record 1" and "10.00
        // USD", row 5 "Record 6" and "60.00 USD". They are set for new and reused cells alike.
        cell->textLabel()->setText("Record " + std::to_string(path.row + 1));
        cell->detailTextLabel()->setText(std::to_string(10 * (path.row + 1)) + ".00 USD");
        return cell;
    }
};

std::shared_ptr<UIView> collectionsPage()
{
    auto root = make<UIView>(CGRect{0, 0, 375, 620});
    root->setBackgroundColor(background);
    auto source = std::make_shared<Collections>();
    // The local pointer ends with this function while the views go on asking the source for data,
    // so its lifetime is tied to the root view.
    keepWith(*root, source);

    text(*root, "Recent payees: a strip, 16 from the edge, 80 apart", UIFont::systemFont(12), grey)
        ->setFrame({16, 12, 343, 16});
    auto stripLayout = make<UICollectionViewFlowLayout>();
    stripLayout->scrollDirection = UICollectionViewScrollDirection::horizontal;
    stripLayout->itemSize = {64, 64};
    // When scrolling sideways the line spacing is the gap between columns: 64 + 16 gives the step
    // of 80. Six items take 6 * 64 + 5 * 16 = 464, more than the 375 on show, so the strip can
    // scroll.
    stripLayout->minimumLineSpacing = 16;
    auto strip = collection(*root, {0, 36, 375, 64}, Collections::strip, stripLayout, source,
                            AnyClass::of<AvatarCell>());
    strip->setContentInset({0, 16, 0, 16});

    text(*root, "Chips: the third selected and centred", UIFont::systemFont(12), grey)->setFrame({16, 116, 343, 16});
    auto chipLayout = make<UICollectionViewFlowLayout>();
    chipLayout->scrollDirection = UICollectionViewScrollDirection::horizontal;
    chipLayout->minimumLineSpacing = 16;
    auto chipRow = collection(*root, {0, 140, 375, 38}, Collections::chips, chipLayout, source,
                              AnyClass::of<ChipCell>());
    chipRow->setContentInset({0, 24, 0, 24});
    // Item 2 is "Payout". Centring needs the chip widths, so this comes after the source has been
    // attached as delegate.
    chipRow->selectItem(IndexPath{0, 2}, false, UICollectionViewScrollPosition::centeredHorizontally);

    text(*root, "A grid of thirds, left-aligned: the short row stays left", UIFont::systemFont(12), grey)
        ->setFrame({16, 194, 343, 16});
    auto gridLayout = make<UICollectionViewFlowLayout>();
    // Both spacings must be 0, because the three cells already use up the full width and any gap
    // would push the third onto a new line.
    gridLayout->minimumLineSpacing = 0;
    gridLayout->minimumInteritemSpacing = 0;
    collection(*root, {16, 218, 343, 132}, Collections::grid, gridLayout, source, AnyClass::of<GridCell>());

    text(*root, "A table at its end, loading more", UIFont::systemFont(12), grey)->setFrame({16, 366, 343, 16});
    auto rows = std::make_shared<PlainRows>();
    keepWith(*root, rows);
    auto table = make<UITableView>(CGRect{0, 390, 375, 220});
    table->setDataSource(rows);
    table->setTableFooterView(make<UIView>());
    auto footer = make<RefreshFooter>();
    footer->setTitle("", RefreshState::idle);
    table->setRefreshFooter(footer);
    root->addSubview(table);
    // Layout has to run before the next line, since the largest offset depends on the content
    // size, which is known only once the rows are laid out.
    root->layoutIfNeeded();
    table->setContentOffset(table->maximumContentOffset());
    // Started last, with the table already at its end. Nothing in this function ends the refresh,
    // so the page is returned in its loading state.
    footer->beginRefreshing();
    return root;
}

} // namespace

// Only the functions are stored, so the window, the drag and the clock switch of the first page
// happen when that page is built, not when the list is made.
std::vector<Page> listPages()
{
    return {{"screens-list", listScreenPage}, {"lists-collections", collectionsPage}};
}

} // namespace gallery
