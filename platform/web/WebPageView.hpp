#pragma once
// The view an engine draws its page in (WebEngine::makePageView), inside the web view's scroll
// view: the scroll view's content is the page's whole document, and this view lies where the
// scroll view shows, as large as the web view. The web view asks it for the document's size and
// tells it what it shows; the view tells the web view when the page's size changed or the page
// scrolled by itself, and the web view's scroll view follows.
#include "platform/ui/core/UIView.hpp"

#include <functional>
#include <string>

class WebPageView : public UIView {
public:
    // The scroll view's content: the page's document at the web view's size.
    virtual CGSize contentSize(CGSize viewport) const = 0;
    // The web view's scroll view shows `visible` (in the document's points): the view moves
    // there and the page scrolls to it.
    virtual void showArea(const CGRect& visible) = 0;
    // Why no page is shown where the system cannot keep a page apart from the app (the app's
    // words), in place of the platform's own.
    virtual void setUnavailableNotice(const std::string& text) = 0;

    // The page moved by itself: the scroll view is to show this offset.
    std::function<void(CGPoint offset)> pageScrolled;
    // The page's size changed: the scroll view's content is to change.
    std::function<void()> sizeChanged;
};
