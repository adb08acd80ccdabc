#pragma once
// Page processes for the page views, within PageProcess::maxAlive: before a view takes one, the
// views that hold one and are not on screen give theirs back, the one shown least lately first,
// until the processes of the others and the two the view takes (its own and the one started
// ahead in its place) fit in the bound. With 4 that leaves the screen on top, the screen below
// it (a quick back shows it at once, as it was left) and the one below that; a screen further
// down lays its page out again in a fresh process when it is shown again, as phones discard the
// pages of tabs out of sight. A view on screen never gives its process back.
//
//     class Page : public UIView, public PageProcessHolder { ... };
//     process_ = page_process_pool::take(sharedOf(this));   // when it needs one
//     page_process_pool::shown(*this);                      // each time it is laid out on screen
//
// Everything runs on the main thread.
#include <memory>

class PageProcess;

// What holds a page process: a page view.
class PageProcessHolder {
public:
    // Whether it holds a process now.
    virtual bool holdsProcess() const = 0;
    // Whether what it shows is on screen (in a window, nothing around it hidden).
    virtual bool onScreen() const = 0;
    // Gives its process back, and what that process drew; it takes a fresh one when shown again.
    virtual void giveBack() = 0;

protected:
    ~PageProcessHolder() = default;
};

namespace page_process_pool {

// A process for the holder (PageProcess::take()), once the room is made.
std::shared_ptr<PageProcess> take(const std::shared_ptr<PageProcessHolder>& holder);
// The holder was shown: it is the last to give its process back.
void shown(const PageProcessHolder& holder);

} // namespace page_process_pool
