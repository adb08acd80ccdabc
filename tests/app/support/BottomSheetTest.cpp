/*
 * Puts the test's window behind an application delegate, then answers questions about the sheet on
 * screen by walking from the popup queue to the popup, its table and that table's cells. Nothing
 * is cached, so each query sees the state of that moment. The taps end in drain(), so a query
 * after one reads the settled screen.
 */
#include "tests/app/support/BottomSheetTest.hpp"

#include "app/popup/BasePopupViewGroup.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

void BottomSheetTest::SetUp()
{
    // The base goes first, so the delegate gets the window as the base set-up leaves it.
    ScreenTest::SetUp();
    auto delegate = std::make_shared<UIApplicationDelegate>();
    delegate->window = window;
    UIApplication::shared().setDelegate(delegate);
}

std::shared_ptr<BasePopupView> BottomSheetTest::popupOnScreen()
{
    // Only the front of the queue counts, and only once it is attached to a window; a popup still
    // waiting gives null.
    auto queue = BasePopupViewGroup::shared().views();
    return queue.empty() || !queue.front()->window() ? nullptr : queue.front();
}

std::shared_ptr<UITableView> BottomSheetTest::sheetTable()
{
    auto popup = popupOnScreen();
    return popup ? find<UITableView>(popup) : nullptr;
}

bool BottomSheetTest::isMarked(int row)
{
    auto table = sheetTable();
    auto cell = table ? table->cellForRow({.section = 0, .row = row}) : nullptr;
    return cell && find<UIImageView>(cell, [](const UIImageView& view) {
                       return view.image() && view.image()->name() == "icon_checkmark";
                   }) != nullptr;
}

std::optional<int> BottomSheetTest::markedRow()
{
    auto table = sheetTable();
    for (int row = 0; table && row < table->numberOfRows(0); ++row) {
        if (isMarked(row)) {
            return row;
        }
    }
    return std::nullopt;
}

void BottomSheetTest::pickRow(int row)
{
    list_drivers::tapRow(sheetTable(), {.section = 0, .row = row});
    drain();
}

void BottomSheetTest::tapBackdrop()
{
    synthetic_touches::tapAt(window, {10, 20});
    drain();
}
