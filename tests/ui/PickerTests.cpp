// Wheel pickers: selection by code is silent and clamped, the user's settles are reported, and
// both pickers work as the content screen of an alert sheet.
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIDatePicker.hpp"
#include "platform/ui/controls/UIPickerView.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Columns of texts, as the sheet's picker screen gives them, recording the user's settles.
class ColumnsSource : public UIViewController, public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    // The inner name in the initializer is the parameter and the outer one the member, so the
    // columns are moved in, not copied.
    explicit ColumnsSource(std::vector<std::vector<std::string>> values) : values(std::move(values)) {}

    // Outer index is the component, inner index the row; columns may differ in length or be empty.
    std::vector<std::vector<std::string>> values;
    // One entry per delegate call, in order and with repeats kept, written component:row, so 1:2
    // is the third row of the second column.
    Lines settled;
    // Null until loadView has run, so a test asks for the view or presents the controller before
    // using it.
    std::shared_ptr<UIPickerView> picker;

    int numberOfComponents(UIPickerView&) override { return static_cast<int>(values.size()); }
    int numberOfRowsInComponent(UIPickerView&, int component) override
    {
        // Unchecked index: the component must be below numberOfComponents. An empty column gives 0
        // rows.
        return static_cast<int>(values[static_cast<std::size_t>(component)].size());
    }
    std::optional<std::string> titleForRow(UIPickerView&, int row, int component) override
    {
        return values[static_cast<std::size_t>(component)][static_cast<std::size_t>(row)];
    }
    void didSelectRow(UIPickerView&, int row, int component) override
    {
        settled.push_back(std::to_string(component) + ":" + std::to_string(row));
    }

protected:
    void loadView() override
    {
        picker = make<UIPickerView>();
        // The controller is its picker's data source and delegate in one. The pointer is cast to
        // ColumnsSource, which converts to either interface.
        picker->setDataSource(std::static_pointer_cast<ColumnsSource>(sharedOf(this)));
        picker->setDelegate(std::static_pointer_cast<ColumnsSource>(sharedOf(this)));
        setView(picker);
    }
};

class PickerTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        window = make<UIWindow>();
        root = make<UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        PlatformTest::TearDown();
    }
    // An action sheet showing `content` above one Confirm button, presented and settled.
    std::shared_ptr<UIAlertController> sheet(const std::shared_ptr<UIViewController>& content)
    {
        auto alert = make<UIAlertController>("Date of birth", std::nullopt, UIAlertControllerStyle::actionSheet);
        // Only the height is asked for; the width of 0 leaves the sheet to set its own, which the
        // date picker test sees as more than 300 points.
        content->preferredContentSize = {0, 216};
        alert->setContentViewController(content);
        alert->addAction(make<UIAlertAction>("Confirm", UIAlertActionStyle::default_));
        root->present(alert, true);
        // The presentation is animated, so the main run loop runs until nothing is pending;
        // callers can then read windows and frames at once.
        RunLoop::main().runUntilIdle();
        return alert;
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> root;
};

TEST_F(PickerTest, SelectionByCodeIsSilentAndClampedWhileSettlesAreReported)
{
    auto source = make<ColumnsSource>(std::vector<std::vector<std::string>>{{"2024", "2025", "2026"}, {"Jan", "Feb"}, {}});
    source->view(); // loads the picker
    auto picker = source->picker;
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->numberOfComponents(), 3);
    EXPECT_EQ(picker->numberOfRows(0), 3);
    EXPECT_EQ(picker->numberOfRows(1), 2);
    EXPECT_EQ(picker->selectedRow(0), 0);
    EXPECT_EQ(picker->selectedRow(2), -1); // no rows, no selection

    // Table of selections by code: the row asked for and the row that results.
    const std::pair<int, int> cases[] = {{1, 1}, {7, 2}, {-3, 0}, {2, 2}};
    // Column 0 has rows 0 to 2, so 7 ends at 2 and -3 at 0. The last case starts from row 0, so
    // its 2 is a real move.
    for (auto [asked, selected] : cases) {
        picker->selectRow(asked, 0, true);
        EXPECT_EQ(picker->selectedRow(0), selected) << "asked " << asked;
    }
    picker->selectRow(1, 2, false); // a component without rows keeps none
    EXPECT_EQ(picker->selectedRow(2), -1);
    EXPECT_EQ(source->settled, Lines{}); // code never tells the delegate

    EXPECT_TRUE(picker->userSettleForTesting(1, 1));
    EXPECT_TRUE(picker->userSettleForTesting(1, 1)); // every settle counts
    EXPECT_TRUE(picker->userSettleForTesting(0, 9)); // the wheel stops at its end
    // An empty component has nothing to settle on, so the call returns false and adds no entry to
    // settled.
    EXPECT_FALSE(picker->userSettleForTesting(2, 0));
    EXPECT_EQ(source->settled, (Lines{"1:1", "1:1", "0:2"}));

    // Row 2 was selected; with one row left the selection has to fall back to 0.
    source->values[0] = {"2030"}; // a reload that shrinks the column
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRow(0), 0);
}

TEST_F(PickerTest, APickerInASheetTurnsUnderAFinger)
{
    auto source = make<ColumnsSource>(std::vector<std::vector<std::string>>{
        {"2023", "2024", "2025", "2026"}, {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}});
    auto alert = sheet(source);
    auto picker = source->picker;
    ASSERT_EQ(picker->window(), window);
    EXPECT_EQ(picker->frame().height(), 216);
    picker->selectRow(3, 0, false);
    window->layoutIfNeeded();
    EXPECT_EQ(picker->visibleTitles(0), (Lines{"2023", "2024", "2025", "2026"}));

    // Dragging the month wheel up by two rows moves it on two months.
    CGRect months = picker->convertRect({picker->bounds().width() * 0.75, 0, 1, 216}, nullptr);
    // Three quarters across lies over the second of the two wheels. An upward drag has a negative
    // y, and two row heights take it from row 0 to row 2, with one report at the end and none for
    // row 1 on the way.
    synthetic_touches::panAt(window, {months.minX(), months.midY()}, {0, -2 * UIPickerView::defaultRowHeight});
    EXPECT_EQ(source->settled, Lines{"1:2"});
    EXPECT_EQ(picker->selectedRow(1), 2);
    EXPECT_TRUE(alert->tapActionForTesting("Confirm"));
}

TEST_F(PickerTest, TheDatePickerReportsOnlyTheUsersChanges)
{
    auto picker = make<UIDatePicker>(CGRect{0, 0, 359, 216});
    picker->setDatePickerMode(UIDatePickerMode::date);
    const Calendar& calendar = picker->calendar();
    // Every day is taken at 9 o'clock, so comparisons of dates cover the time of day as well.
    auto day = [&](int y, int m, int d) { return *calendar.date(DateComponents{.year = y, .month = m, .day = d, .hour = 9}); };
    EXPECT_EQ(picker->date(), Date::now());
    int changes = 0;
    picker->addAction(UIControlEvents::valueChanged, [&](UIControl&) { ++changes; });

    picker->setMinimumDate(day(1990, 1, 1));
    picker->setMaximumDate(day(2024, 12, 31));
    EXPECT_EQ(picker->date(), day(2024, 12, 31)); // brought inside, silently
    picker->setDate(day(1980, 5, 5));
    EXPECT_EQ(picker->date(), day(1990, 1, 1));
    EXPECT_EQ(changes, 0);

    // Worked count: 2000-02-29 differs from 1990-01-01 and makes event 1, the repeat makes none,
    // and 2030 is cut to 2024-12-31, which differs from the last date and makes event 2.
    picker->userSetForTesting(day(2000, 2, 29));
    picker->userSetForTesting(day(2000, 2, 29)); // no change, no event
    picker->userSetForTesting(day(2030, 1, 1));  // springs back to the maximum
    EXPECT_EQ(picker->date(), day(2024, 12, 31));
    EXPECT_EQ(changes, 2);

    // The wheels: March 31 turned to February gives February's last day.
    picker->setDate(day(2024, 3, 31));
    picker->layoutIfNeeded();
    const auto& wheels = picker->wheels();
    EXPECT_EQ(wheels->numberOfComponents(), 3);
    EXPECT_EQ(wheels->visibleTitles(0)[2], "March"); // January and February above it
    // Wheel 2 holds the years in rising order; three earlier ones stand above the selected 2024,
    // which puts it at index 3.
    EXPECT_EQ(wheels->visibleTitles(2)[3], "2024");
    // Wheel 0 holds the months, so row 1 is February. 2024 is a leap year, so the 31st becomes the
    // 29th, which is row 28 on the day wheel counted from 0, and the whole turn makes one event.
    wheels->userSettleForTesting(0, 1);
    EXPECT_EQ(picker->date(), day(2024, 2, 29));
    EXPECT_EQ(wheels->selectedRow(1), 28);
    EXPECT_EQ(changes, 3);
}

TEST_F(PickerTest, ADatePickerIsTheContentOfAnAlertSheet)
{
    auto content = make<UIViewController>();
    auto picker = make<UIDatePicker>();
    picker->setDatePickerMode(UIDatePickerMode::date);
    content->setView(picker);
    std::vector<Date> reported;
    // The action gets a plain control; the cast holds because it is added to a date picker. The
    // date read inside is the one after the change.
    picker->addAction(UIControlEvents::valueChanged,
                      [&](UIControl& control) { reported.push_back(static_cast<UIDatePicker&>(control).date()); });
    auto alert = sheet(content);
    EXPECT_EQ(picker->window(), window);
    EXPECT_GT(picker->frame().width(), 300);
    EXPECT_EQ(picker->frame().height(), 216);
    window->layoutIfNeeded();
    EXPECT_EQ(picker->wheels()->frame().size, picker->bounds().size);
    int thisYear = picker->calendar().component(CalendarComponent::year, Date::now());
    // The step is taken from the selected row, so it works whatever the current year is.
    picker->wheels()->userSettleForTesting(2, picker->wheels()->selectedRow(2) - 1); // a year earlier
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(picker->calendar().component(CalendarComponent::year, reported[0]), thisYear - 1);
    EXPECT_TRUE(alert->tapActionForTesting("Confirm"));
}

} // namespace
