#pragma once
// The drawn rows the page views keep, within a bound that does not grow with the screens left
// behind: the views on screen keep theirs, and so does the one view not on screen that was shown
// last (the screen below the one on top: a back shows it at once, as it was left). Each time a
// view is shown, every other view not on screen lets its rows go, with the rows kept of the page
// it left, and draws them again when it is shown again (laying its page out again if it gave
// its process back meanwhile, PageProcessPool.hpp), as phone browsers let the tiles of pages
// out of sight go.
//
//     class Page : public UIView, public RowsHolder { ... };
//     kept_rows::shown(sharedOf(this)); // each time it is laid out, drawn or scrolled on screen
//
// Everything runs on the main thread.
#include <memory>

// What keeps drawn rows: a page view.
class RowsHolder {
public:
    // Whether what it shows is on screen (in a window, nothing around it hidden).
    virtual bool onScreen() const = 0;
    // Whether it keeps drawn rows now.
    virtual bool holdsRows() const = 0;
    // Lets its rows go; it draws them again when it is shown again.
    virtual void letRowsGo() = 0;

protected:
    ~RowsHolder() = default;
};

namespace kept_rows {

// The holder was shown: of the others, those not on screen but the one shown last let their
// rows go.
void shown(const std::shared_ptr<RowsHolder>& holder);

} // namespace kept_rows
