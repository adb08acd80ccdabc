// System alerts and the date and column sheets.
#include "app/extensions/CommonAlert.hpp"
#include "app/tools/DatePickerViewController.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DeviceFeedback.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/support/PlatformTest.hpp"

#include <filesystem>
#include <fstream>

namespace {

using Lines = std::vector<std::string>;

class AlertTest : public ScreenTest {
protected:
    // Gives null both when nothing is presented and when the presented controller is no alert. It
    // looks at the fixture's root, so a test that gives the window another root must ask that one
    // instead.
    std::shared_ptr<UIAlertController> presentedAlert() const
    {
        return std::dynamic_pointer_cast<UIAlertController>(root->presentedViewController());
    }
};

TEST_F(AlertTest, ActionsInOrderWithTheirStylesAndHandlers)
{
    Lines tapped;
    // The null presenter leaves the choice of screen to the function. The last argument receives
    // the finished alert before it is shown, and here adds the text field counted below.
    auto alert = Common::showAlert("Delete card?", "This cannot be undone.",
                                   {CommonAlertActionModel::cancel(),
                                    {"Delete", UIAlertActionStyle::destructive,
                                     [&](UIAlertAction& action) { tapped.push_back(*action.title()); }},
                                    CommonAlertActionModel::confirm("Later")},
                                   nullptr, [](UIAlertController& made) {
                                       made.addTextField([](UITextField& field) { field.setPlaceholder("Reason"); });
                                   });
    drain();
    // The caller gets the very object that is on display, so it can go on working with the
    // returned alert.
    ASSERT_EQ(presentedAlert(), alert);
    EXPECT_EQ(alert->preferredStyle(), UIAlertControllerStyle::alert);
    EXPECT_EQ(alert->title(), "Delete card?");
    EXPECT_EQ(alert->message(), "This cannot be undone.");
    ASSERT_EQ(alert->actions().size(), 3u);
    EXPECT_EQ(alert->actions()[0]->title(), "Cancel");
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyle::cancel);
    EXPECT_EQ(alert->actions()[1]->style(), UIAlertActionStyle::destructive);
    EXPECT_EQ(alert->actions()[2]->title(), "Later");
    EXPECT_EQ(alert->actions()[2]->style(), UIAlertActionStyle::default_);
    EXPECT_EQ(alert->textFields().size(), 1u);

    // The handler is passed the tapped action and records its title, which shows that the tap
    // reached this action's handler and not a neighbour's.
    EXPECT_TRUE(alert->tapActionForTesting("Delete"));
    drain();
    EXPECT_EQ(tapped, Lines{"Delete"});
    EXPECT_EQ(presentedAlert(), nullptr);

    // The cancel preset without a handler only closes the alert.
    Common::showAlert("", "", {CommonAlertActionModel::cancel()});
    drain();
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_TRUE(presentedAlert()->tapActionForTesting("Cancel"));
    drain();
    EXPECT_EQ(presentedAlert(), nullptr);
    // Still the one entry from the first alert: the second alert's Cancel ran no handler of the
    // first.
    EXPECT_EQ(tapped, Lines{"Delete"});
}

TEST_F(AlertTest, WithoutAPresenterTheAlertIsReturnedUnshown)
{
    auto empty = Common::showAlert("Nothing to do");
    drain();
    // An alert without actions is presented all the same and gets no default button.
    EXPECT_TRUE(empty->actions().empty());
    EXPECT_EQ(presentedAlert(), empty);
    // With no action to tap, the test has to close the alert itself, or it would still be up for
    // the steps that follow.
    empty->dismiss(false);
    drain();

    // A window without a root controller offers nothing to present from. The alert is still built
    // with its actions and returned, so callers get an object and not null.
    window->setRootViewController(nullptr);
    auto alert = Common::showAlert("Unseen", "", {CommonAlertActionModel::iknow()});
    drain();
    EXPECT_EQ(alert->actions()[0]->title(), "Got it！");
    EXPECT_EQ(alert->presentingViewController(), nullptr);

    // A given presenter is used whatever is on display.
    auto elsewhere = make<UIViewController>();
    window->setRootViewController(elsewhere);
    Common::showAlert("Here", "", {}, elsewhere);
    drain();
    EXPECT_NE(elsewhere->presentedViewController(), nullptr);
}

TEST_F(AlertTest, DateSheetReportsItsStartingDateBeforeItIsShown)
{
    // A pushed screen is on top: the sheet still comes from the window's root.
    auto navigation = make<UINavigationController>(make<UIViewController>());
    navigation->pushViewController(make<UIViewController>(), false);
    window->setRootViewController(navigation);
    drain();

    std::vector<Date> dates;
    int confirmed = 0;
    // Taken once and used both as the upper limit and as the expected start, since a second
    // reading of the clock could differ.
    const Date now = Date::now();
    // A hundred years of 365 days, 3,153,600,000 seconds. Leap days are not counted, so it falls a
    // few weeks short of a calendar century.
    const Date oldest{now.timeIntervalSince1970 - 86400.0 * 365 * 100};
    Common::showDatePicker("Birthday", UIDatePickerMode::date, std::nullopt, oldest, now,
                           [&](Date date) { dates.push_back(date); }, [&] { ++confirmed; });
    // No drain has run yet, so this first report came from inside the call itself. A caller's
    // handler must therefore be ready before showDatePicker returns.
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0], now);
    EXPECT_EQ(navigation->presentedViewController(), nullptr); // on the next turn of the main queue

    drain();
    // The navigation controller presents the sheet although another screen was pushed onto it.
    auto sheet = std::dynamic_pointer_cast<UIAlertController>(navigation->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->preferredStyle(), UIAlertControllerStyle::actionSheet);
    EXPECT_EQ(sheet->title(), "Birthday");
    ASSERT_EQ(sheet->actions().size(), 1u);
    EXPECT_EQ(sheet->actions()[0]->title(), "Confirm");
    auto content = std::dynamic_pointer_cast<DatePickerViewController>(sheet->contentViewController());
    ASSERT_NE(content, nullptr);
    EXPECT_DOUBLE_EQ(content->preferredContentSize.height, 217);
    EXPECT_EQ(content->datePicker()->datePickerMode(), UIDatePickerMode::date);
    EXPECT_EQ(content->datePicker()->minimumDate(), oldest);
    EXPECT_EQ(content->datePicker()->maximumDate(), now);

    // 400 days back lies well within the 36,500 days allowed, so the limits do not get in the way
    // of this choice.
    const Date earlier{now.timeIntervalSince1970 - 86400 * 400};
    content->datePicker()->userSetForTesting(earlier);
    ASSERT_EQ(dates.size(), 2u);
    // Compared with the picker's own date and not with `earlier`, so the test holds even if the
    // picker adjusts the value it was given.
    EXPECT_EQ(dates[1], content->datePicker()->date());
    EXPECT_NE(dates[1], now);
    EXPECT_TRUE(sheet->tapActionForTesting("Confirm"));
    drain();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    // Confirm goes to its own handler and reports no date again. The caller has to keep the last
    // date it heard.
    EXPECT_EQ(dates.size(), 2u);
}

TEST_F(AlertTest, ColumnSheetHearsOnlyThePersonsSelections)
{
    // The values arrive by reference, so what the checks need is copied out: the position and the
    // number of columns.
    struct Pick {
        int column;
        int row;
        std::size_t columns;
    };
    std::vector<Pick> picks;
    auto picker = Common::showPickerView(
        "Month", {{"2023", "2024"}, {"01", "02", "03"}},
        [&](UIViewController&, UIPickerView&, PickerViewIndex index, const PickerViewViewController::Values& values) {
            picks.push_back({index.column, index.row, values.size()});
        });
    ASSERT_NE(picker, nullptr);
    // The picker is returned before the sheet appears, which gives the caller this moment to
    // preselect. Row 1 of column 0 is "2024". The choice must survive the presentation, and being
    // made by code it must not reach the handler.
    picker->selectRow(1, 0, false); // preselected by the caller
    EXPECT_EQ(presentedAlert(), nullptr);
    drain();
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_DOUBLE_EQ(presentedAlert()->contentViewController()->preferredContentSize.height, 216);
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->numberOfRows(0), 2);
    EXPECT_EQ(picker->numberOfRows(1), 3);
    EXPECT_EQ(picker->selectedRow(0), 1);
    EXPECT_TRUE(picks.empty());

    // Column 1, row 2 is "03". This stands for a selection by hand, and the handler hears it once.
    EXPECT_TRUE(picker->userSettleForTesting(1, 2));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].column, 1);
    EXPECT_EQ(picks[0].row, 2);
    // The handler is given the whole table of two columns, not just the column that moved.
    EXPECT_EQ(picks[0].columns, 2u);
}

TEST(PickerViewViewControllerTest, InitialSelectionOnlyWhenItExists)
{
    struct Case {
        std::optional<PickerViewIndex> initial;
        int selectedInFirst;
        int selectedInSecond;
    };
    // Both indexes count from 0. Column 0 has rows 0 and 1, column 1 has rows 0 to 2, so {1, 2} is
    // the last valid position, while {0, 5} and {2, 0} fall outside and leave both columns at row
    // 0.
    const Case cases[] = {
        {PickerViewIndex{1, 2}, 0, 2}, // column 1, row 2
        {PickerViewIndex{0, 5}, 0, 0}, // no such row
        {PickerViewIndex{2, 0}, 0, 0}, // no such column
        {std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        int actions = 0;
        auto controller = make<PickerViewViewController>(
            PickerViewViewController::Values{{"a", "b"}, {"x", "y", "z"}}, c.initial,
            [&](UIViewController&, UIPickerView&, PickerViewIndex, const PickerViewViewController::Values&) {
                ++actions;
            });
        controller->loadViewIfNeeded();
        // No window shows this controller, so loading and appearing are driven by hand. Both have
        // run before the checks, whichever of them applies the initial selection.
        controller->beginAppearanceTransition(true, false);
        controller->endAppearanceTransition();
        EXPECT_EQ(controller->pickerView()->selectedRow(0), c.selectedInFirst);
        EXPECT_EQ(controller->pickerView()->selectedRow(1), c.selectedInSecond);
        // An initial selection is no choice by the person, so the action stays silent even in the
        // case where a row was really selected.
        EXPECT_EQ(actions, 0);
    }
}

class AlertLanguageTest : public PlatformTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the lines below build on home() and then replace
        // the bundle.
        PlatformTest::SetUp();
        const auto root = home() / "Bundle";
        // Both tables hold the same key with different texts, so the title alone tells which
        // language was looked up.
        write(root / "en.lproj" / "Localizable.strings", "\"Btn_Cancel\" = \"Cancel\";\n");
        write(root / "zh-Hans.lproj" / "Localizable.strings", "\"Btn_Cancel\" = \"取消\";\n");
        setBundle(make<Bundle>(root));
    }

    static void write(const std::filesystem::path& file, const std::string& text)
    {
        // An ofstream does not create missing folders; without this the open would fail without an
        // exception and the table would be missing. The unnamed stream below closes at the end of
        // its statement, so the files are complete before the bundle is made.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
};

TEST_F(AlertLanguageTest, PresetTitlesFollowTheLanguage)
{
    EXPECT_EQ(CommonAlertActionModel::cancel().title, "Cancel");
    // Presets look up their title when they are made, so the stored language counts from the next
    // call on, with no new bundle needed.
    UserDefaults::standard().set(std::string("zh-Hans"), defaultsKey(UserDefaultsKeys::appLanguage));
    auto cancel = CommonAlertActionModel::cancel();
    EXPECT_EQ(cancel.title, "取消");
    EXPECT_EQ(cancel.style, UIAlertActionStyle::cancel);
    // A title given by the caller is taken as it is, even while the language is Chinese.
    EXPECT_EQ(CommonAlertActionModel::cancel("Not now").title, "Not now");
    auto action = cancel.alertAction();
    EXPECT_EQ(action->title(), "取消");
    EXPECT_EQ(action->style(), UIAlertActionStyle::cancel);
}

} // namespace
