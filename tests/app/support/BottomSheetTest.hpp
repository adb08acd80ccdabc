#pragma once
// The fixture of bottom-sheet tests: a screen test whose window is also the app delegate's, so
// that sheets add the home-indicator padding of the device, with the queries and taps a person
// makes on the sheet on screen (its rows, their check marks, the dimmed background).
#include "app/popup/BasePopupView.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <memory>
#include <optional>

class UITableView;

class BottomSheetTest : public ScreenTest {
protected:
    void SetUp() override;

    // The popup on screen now, if any.
    static std::shared_ptr<BasePopupView> popupOnScreen();
    // The table of the popup on screen.
    static std::shared_ptr<UITableView> sheetTable();
    // Whether that row of the sheet on screen shows the check mark.
    static bool isMarked(int row);
    // The row of the sheet on screen that shows the check mark, if one does.
    static std::optional<int> markedRow();
    // Taps that row of the sheet on screen and lets the sheet go.
    void pickRow(int row);
    // Taps outside the popup on screen and lets it go.
    void tapBackdrop();
};
