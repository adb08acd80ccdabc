#pragma once
// The page WebKit draws (WebKitEngine::makePageView), shown inside the web view's scroll view
// (WebPageView.hpp): the scroll view's content is the page's whole document
// (WebKitEngine::documentSize), and this view sits where the scroll view shows, as large as the
// web view, drawing WebKit's latest picture of what is in sight.
// Scrolling the scroll view (a drag, the wheel, a journey's scroll) scrolls the page there; the
// page scrolling by itself (an in-page link, a key, a script) moves the scroll view with it.
//
// A tap goes to the page at its point (a link, a button, a field). Over the picture lie the
// page's runs of text near the sight (HTMLTextRun labels that draw nothing, each with its link),
// read again after each new picture, for whatever reads the screen as text and taps a text.
// The keys a browser has go to the page with key().
//
// Where WebKit cannot show pages here (found as it starts, or later: WebKitEngine::refused),
// the view shows why in place of the page. The view
// tells its engine when it is in sight (WebKitEngine::inSight, seen()): a page out of sight may
// be given back, and is loaded again when it is seen.
#include "platform/ui/input/UIKeyInput.hpp"
#include "platform/web/WebPageView.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HTMLTextRun;
class UIGestureRecognizer;
class UILabel;
class WKWebView;
class WebKitEngine;

class WebKitPageView : public WebPageView, public UIKeyInput {
public:
    explicit WebKitPageView(std::shared_ptr<WebKitEngine> engine) : engine_(std::move(engine)) {}

    // The page view of a web view when its engine is a WebKit one, else nullptr.
    static std::shared_ptr<WebKitPageView> of(const WKWebView& webView);

    // ---- WebPageView ----
    CGSize contentSize(CGSize viewport) const override;
    void showArea(const CGRect& visible) override;
    // Shown instead of WebKit's own reason.
    void setUnavailableNotice(const std::string& text) override;

    // The window's keys, once a tap has made the page the first responder: text goes to the
    // page's focused field (a space with no field focused scrolls, as in a browser), and the
    // keys a browser has to the page: Return, Tab, Page Up and Down, Home, End and the arrows.
    // The keyboard shows only while a field of the page has the focus.
    bool canBecomeFirstResponder() const override { return true; }
    bool hasText() const override { return true; }
    bool wantsKeyboard() const override { return editing_; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool pressKey(const std::string& name, bool shift) override;
    bool selectAll() override; // of the focused field, else of the page

    // Whether the view is in a window, with no hidden view above it.
    bool onScreen() const;
    // Whether a picture of the page is shown (false before WebKit's first one).
    bool drawn() const;
    // The page's text runs over it, in reading order.
    const std::vector<std::shared_ptr<HTMLTextRun>>& textRuns() const { return runs_; }

    void draw(const CGRect& rect) override;
    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    void tapped(UIGestureRecognizer& tap);
    // After a tap or a key: whether a field has the focus now, the keyboard following.
    void focusMoved();
    void pictureArrived();
    void readRuns();
    // Shows why no page is shown (the app's notice where it gave one), in place of the page.
    void showReason(const std::string& why);

    std::shared_ptr<WebKitEngine> engine_;
    std::vector<std::shared_ptr<HTMLTextRun>> runs_;
    std::shared_ptr<UILabel> reason_; // why no page is shown, where WebKit cannot show one
    std::string notice_;              // the app's words for it
    bool reading_ = false;   // a read of the text runs is on its way
    bool readAgain_ = false; // a new picture came meanwhile
    bool editing_ = false;   // a field of the page has the focus
};
