// The card row and its card picker sheet: which cards the sheet lists, its heights on both
// devices, the check mark, the order of a pick, and the one sheet the row keeps.
#include "app/card/CardsManager.hpp"
#include "app/card/funding/DepositCardSheet.hpp"
#include "app/card/funding/DepositCardView.hpp"
#include "app/card/model/CommonCardNumber.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/FundingTest.hpp"

#include <gtest/gtest.h>

namespace {

// The hook runs once id, number and status are set but before the balance is, so a balance such as
// "12.5" stays exactly as passed in.
CardModel sheetCardOf(std::int64_t id, const std::string& number, const std::string& status, const std::string& balance = "1")
{
    CardModel card;
    card.cardId = id;
    card.cardNumber = number;
    card.status = status;
    card.didFinishMapping();
    card.balance = balance; // as the server sent it, after the hook's scaling
    return card;
}

// Ids start at 1 and numbers at "0000", so up to ten cards have distinct four-character numbers
// and each card's row is its id minus 1.
std::vector<CardModel> activeCards(std::size_t count)
{
    std::vector<CardModel> cards;
    for (std::size_t i = 0; i < count; ++i) {
        cards.push_back(sheetCardOf(static_cast<std::int64_t>(i + 1), "000" + std::to_string(i), "ACTIVE"));
    }
    return cards;
}

// Fixture that places a card row, opens its sheet by touch and logs each pick. Fill the manager's
// card list before calling placedRow, because the sheet takes its cards when it is first read
// there.
class DepositCardSheetTest : public FundingTest {
protected:
    // The row on the root screen, its sheet read before any card reaches it, as the pages do.
    std::shared_ptr<DepositCardView> placedRow()
    {
        auto row = make<DepositCardView>();
        // The row keeps the sheet and the sheet keeps this block, so the row is captured weakly to
        // avoid a cycle.
        row->cardSheet()->cardSelectBlock = [this, weak = std::weak_ptr<DepositCardView>(row)](const CardModel& card) {
            // The log entry is made before setCard, so it shows what the sheet had already done by
            // itself when it reported. A card id of 0 means that the sheet had no current card.
            auto shown = weak.lock();
            picks.push_back({card.cardId, shown ? shown->cardSheet()->card.value_or(CardModel{}).cardId : 0,
                             popupOnScreen() != nullptr});
            if (shown) {
                shown->setCard(card);
            }
        };
        root->view()->addSubview(row);
        row->setFrame({0, 120, row->frame().width(), row->frame().height()});
        drain();
        return row;
    }
    void openSheet(const std::shared_ptr<DepositCardView>& row)
    {
        synthetic_touches::tap(row);
        drain();
    }
    // The numbers the rows of the sheet on screen show.
    static std::vector<std::string> rowTitles()
    {
        std::vector<std::string> titles;
        auto table = sheetTable();
        // Without a sheet on screen the table is null and the result is empty.
        for (int row = 0; table && row < table->numberOfRows(0); ++row) {
            auto cell = table->cellForRow({.section = 0, .row = row});
            // A row also has a balance label such as "(Balance: 12.5)"; skipping texts that start
            // with "(" leaves the number.
            auto label = cell ? find<UILabel>(cell, [](const UILabel& l) { return !l.text().value_or("").starts_with("("); })
                              : nullptr;
            // A missing cell or label still adds an empty string, so positions in the result match
            // row numbers.
            titles.push_back(label ? label->text().value_or("") : "");
        }
        return titles;
    }

    struct Pick {
        std::int64_t picked;
        std::int64_t sheetCardThen; // the sheet's current card when the block ran
        bool sheetStillShown;
        // Lets the tests compare whole lists of picks in one expectation.
        bool operator==(const Pick&) const = default;
    };
    std::vector<Pick> picks;
};

class FlatDepositCardSheetTest : public FundingTest {
protected:
    DeviceProfile device() const override { return DeviceProfile::flatPhone(); }
};

struct CardSheetHeights {
    std::size_t cards;
    CGFloat sheet;
};

// Each sheet is made after the list is replaced, since it takes its cards from the manager, and is
// measured without being shown.
void expectCardSheetHeights(const std::vector<CardSheetHeights>& cases)
{
    for (const CardSheetHeights& c : cases) {
        SCOPED_TRACE(c.cards);
        CardsManager::manager().cards = activeCards(c.cards);
        auto sheet = make<DepositCardSheet>();
        sheet->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(sheet->frame().height(), c.sheet);
        auto table = find<UITableView>(sheet);
        EXPECT_EQ(table->isScrollEnabled(), c.cards > 5);
        EXPECT_EQ(table->rowHeight(), 72);
        // Only the height is capped: with six cards the table still has six rows, the last reached
        // by scrolling.
        EXPECT_EQ(table->numberOfRows(0), static_cast<int>(c.cards));
    }
}

TEST(CardNumberEnding, IsTheLastFourCharactersOrAllOfAShorterNumber)
{
    // "12345" is the shortest case that loses a character; "123" and the empty string come back
    // whole.
    for (const auto& [number, ending] : std::vector<std::pair<std::string, std::string>>{
             {"5288001122334321", "4321"}, {"123", "123"}, {"", ""}, {"12345", "2345"}}) {
        EXPECT_EQ(Common::lastFourCharacters(number), ending) << number;
    }
}

TEST_F(DepositCardSheetTest, HeightsWithABottomInsetAndScrollingOnlyAboveFiveRows)
{
    // The height is 150 plus 72 per row up to five: three cards give 150 + 216 = 366, and six give
    // the same 510 as five.
    expectCardSheetHeights({{0, 150}, {1, 222}, {3, 366}, {5, 510}, {6, 510}});
}

TEST_F(FlatDepositCardSheetTest, HeightsWithoutAnInset)
{
    // The base is 82 instead of 150, with the same 72 per row: three cards give 82 + 216 = 298.
    expectCardSheetHeights({{0, 82}, {1, 154}, {3, 298}, {5, 442}, {6, 442}});
}

TEST_F(DepositCardSheetTest, ListsTheActiveCardsAndThoseOfAnUnknownStatusWithTheirBalanceAsHeld)
{
    // LOCKED and PENDING_ACTIVATION are known statuses and are left out, while SOMETHING_NEW is
    // not recognised and its card is still listed. That card's number has three characters, so its
    // title is the whole "777".
    CardsManager::manager().cards = {sheetCardOf(1, "5288001122330001", "LOCKED"), sheetCardOf(2, "5288001122334321", "ACTIVE", "12.5"),
                                     sheetCardOf(3, "5288001122330003", "PENDING_ACTIVATION"), sheetCardOf(4, "777", "SOMETHING_NEW")};
    auto row = placedRow();
    CardsManager::manager().cards.clear(); // the sheet keeps what it took
    openSheet(row);
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"4321", "777"}));
    EXPECT_TRUE(findLabel(sheetTable(), "(Balance: 12.5)"));
    EXPECT_TRUE(findLabel(popupOnScreen(), "Received Card"));
    tapBackdrop();
}

TEST_F(DepositCardSheetTest, APickMarksByNumberReportsWhileShownAndTheSameSheetComesBack)
{
    // Cards 2 and 3 share a number but not an id, which shows whether the mark goes by number or
    // by id.
    CardsManager::manager().cards = {sheetCardOf(1, "1111", "ACTIVE"), sheetCardOf(2, "2222", "ACTIVE"), sheetCardOf(3, "2222", "ACTIVE")};
    auto row = placedRow();
    // This changes the row's own texts but does not reach the sheet made in placedRow, so no row
    // is marked at the first opening.
    row->setCard(CardsManager::manager().cards[0]);
    EXPECT_TRUE(findLabel(row, "1111"));
    EXPECT_TRUE(findLabel(row, "Immediate receipt"));
    // Kept to check later that the row opens this same object again.
    auto sheet = row->cardSheet();

    openSheet(row);
    EXPECT_EQ(markedRow(), std::nullopt) << "made before the row had a card: no row marked";
    pickRow(1);
    // Row 1 holds card 2. The sheet's current card is already 2 when the block runs, and the popup
    // is still up; it is gone once pickRow returns.
    EXPECT_EQ(picks, (std::vector<Pick>{{2, 2, true}})) << "the sheet's card first, then the report, still on screen";
    EXPECT_FALSE(popupOnScreen());
    EXPECT_TRUE(findLabel(row, "2222"));

    openSheet(row);
    EXPECT_EQ(popupOnScreen(), sheet) << "the same sheet object";
    EXPECT_TRUE(isMarked(1) && isMarked(2)) << "both rows of the equal number";
    EXPECT_FALSE(isMarked(0));
    tapBackdrop();
    EXPECT_EQ(picks.size(), 1u) << "the background reports nothing";

    // Clearing the card resets neither the row's texts nor the sheet's own current card, so the
    // earlier pick is still marked at the next opening.
    row->setCard(std::nullopt);
    EXPECT_TRUE(findLabel(row, "2222")) << "no card keeps the texts";
    openSheet(row);
    EXPECT_TRUE(isMarked(1)) << "the mark stays";
    pickRow(1);
    // Picking the card that is already current is not filtered out, so a block set on this sheet
    // must cope with the same card twice in a row.
    EXPECT_EQ(picks.size(), 2u) << "the marked row still reports";
}

} // namespace
