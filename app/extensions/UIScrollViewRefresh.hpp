#pragma once
// Pull-to-refresh and load-more on any scroll view, on the platform's refresh controls
// (platform/ui/lists/refresh): at most one header and one footer per scroll view. Every stop
// and start does nothing without the control it needs and acts only after testing its
// refreshing flag.
//
//     addHeader(*tableView_, bindWeak(this, &BillListViewController::reload));
//     addFooter(*tableView_, bindWeak(this, &BillListViewController::loadMore));
//     ...
//     stopHeader(*tableView_);
//     hasMore ? stopFooter(*tableView_) : stopFooterWithNoMoreData(*tableView_);
//
// A list that reloads its first page calls resetNoMoreData() so that its footer loads again
// after an earlier short or failed page left it in the no-more-data state.
#include <functional>

class UIScrollView;

// Attaches a header that runs `block` when it starts refreshing (from a pull or startHeader),
// with its time and state labels hidden and a medium spinner. Nothing when there is one already
// (the new block is dropped).
void addHeader(UIScrollView& scrollView, std::function<void()> block);
// Attaches a load-more footer that runs `block` when it starts refreshing, with no text at rest
// and none in the no-more-data state. Nothing when there is one already.
void addFooter(UIScrollView& scrollView, std::function<void()> block);

// Ends the header's refreshing, when it is refreshing.
void stopHeader(UIScrollView& scrollView);
// Ends the footer's refreshing, when it is refreshing.
void stopFooter(UIScrollView& scrollView);
// Ends the footer's refreshing into the no-more-data state, when it is refreshing.
void stopFooterWithNoMoreData(UIScrollView& scrollView);
// Brings the footer back from the no-more-data state to idle; nothing in any other state.
void resetNoMoreData(UIScrollView& scrollView);
// stopHeader, then stopFooter.
void stop(UIScrollView& scrollView);
// stopFooter, then begins the header's refreshing unless it is refreshing already.
void startHeader(UIScrollView& scrollView);
// stopHeader, then begins the footer's refreshing unless it is refreshing already.
void startFooter(UIScrollView& scrollView);
