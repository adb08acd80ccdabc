/*
 * Ties the picture and text runs a WebKitEngine supplies to the view tree, and sends the person's
 * taps, keys and scrolling back to it. The engine reports through callbacks set in initialize(): a
 * new picture or a changed place leads to a fresh read of the text runs while the view is on
 * screen. In the other direction, showArea() takes the visible part of the document, moves the
 * view there and has the page scroll to match. Answers from the engine may come after the view is
 * gone, so callbacks hold it weakly.
 */
#include "platform/web/webkit/WebKitPageView.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/input/UITapGestureRecognizer.hpp"
#include "platform/web/HTMLTextRun.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/webkit/WebKitEngine.hpp"

#include <algorithm>
#include <cmath>

std::shared_ptr<WebKitPageView> WebKitPageView::of(const WKWebView& webView)
{
    return std::dynamic_pointer_cast<WebKitPageView>(webView.pageView());
}

void WebKitPageView::initialize()
{
    UIView::initialize();
    addGestureRecognizer(make<UITapGestureRecognizer>(bindWeak(this, &WebKitPageView::tapped)));
    if (const auto why = WebKitEngine::unavailable()) {
        showReason(*why);
    }
    // The view owns the engine and the engine keeps these callbacks, so a strong pointer to the
    // view in one of them would keep both alive for good.
    engine_->refused = [weak = weakOf(this)] {
        if (auto self = weak.lock(); self && WebKitEngine::unavailable()) {
            self->showReason(*WebKitEngine::unavailable());
        }
    };
    engine_->pictureChanged = [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->pictureArrived();
        }
    };
    engine_->inSight = [weak = weakOf(this)] {
        auto self = weak.lock();
        return self && self->onScreen();
    };
    // The size is told before the offset, so a listener already knows the new document size when
    // it is asked to move.
    engine_->placeChanged = [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            if (self->sizeChanged) {
                self->sizeChanged();
            }
            if (self->pageScrolled) {
                self->pageScrolled(self->engine_->pageOffset());
            }
            if (self->onScreen()) {
                self->readRuns(); // where the runs lie follows the page's place
            }
        }
    };
}

CGSize WebKitPageView::contentSize(CGSize viewport) const
{
    const CGSize document = engine_->documentSize();
    // Each side is at least the viewport's: a 1200 × 600 document in a 390 × 800 viewport gives
    // 1200 × 800.
    return {std::max(viewport.width, document.width), std::max(viewport.height, document.height)};
}

void WebKitPageView::showArea(const CGRect& visible)
{
    // Read before setFrame() replaces it, as the runs are shifted by the difference. When the
    // origin goes from y 100 to 160, a run at y 40 in this view goes to 40 + 100 - 160 = -20.
    const CGPoint was = frame().origin;
    if (frame() != visible) {
        setFrame(visible);
    }
    // The runs stay where they are in the document while the view moves over it.
    for (auto& run : runs_) {
        run->setFrame(run->frame().offsetBy(was.x - visible.origin.x, was.y - visible.origin.y));
    }
    engine_->resize(visible.size, DeviceProfile::current().scale);
    if (onScreen()) {
        engine_->seen();
    }
    const CGPoint offset = engine_->pageOffset();
    // A difference under half a point counts as already there: with the page at 120.3 and the view
    // at 120, nothing is sent. This also keeps a scroll the page made itself from being sent back
    // to it once the scroll view has followed.
    if (std::abs(offset.x - visible.origin.x) >= 0.5 || std::abs(offset.y - visible.origin.y) >= 0.5) {
        engine_->scrollTo(visible.origin);
    }
}

void WebKitPageView::layoutSubviews()
{
    UIView::layoutSubviews();
    if (reason_) {
        reason_->setFrame(bounds().insetBy(16, 16));
    }
}

bool WebKitPageView::onScreen() const
{
    return isShownInWindow();
}

bool WebKitPageView::drawn() const
{
    return engine_->picture() != nullptr;
}

void WebKitPageView::draw(const CGRect&)
{
    auto* context = UIGraphicsGetCurrentContext();
    // Told before the check for a picture, so a page that has none still learns that it is in
    // sight.
    if (onScreen()) {
        engine_->seen();
    }
    const auto& picture = engine_->picture();
    if (!context || !picture) {
        return;
    }
    context->drawImage(*picture, {{0, 0}, picture->size()});
}

void WebKitPageView::tapped(UIGestureRecognizer& tap)
{
    becomeFirstResponder(); // the window's keys are the page's now
    const CGPoint at = tap.locationIn(this);
    // Only the first linked run under the point is reported, and the tap still goes to the page
    // afterwards.
    for (const auto& run : runs_) {
        if (run->link() && run->frame().contains(at)) {
            engine_->linkTapped(*run->link());
            break;
        }
    }
    engine_->tap(at, bindWeak(this, &WebKitPageView::focusMoved));
}

void WebKitPageView::focusMoved()
{
    engine_->readEditing([weak = weakOf(this)](bool editing) {
        auto self = weak.lock();
        if (!self || self->editing_ == editing) {
            // An unchanged answer stops here, so the keyboard host hears only of changes.
            return;
        }
        self->editing_ = editing;
        if (auto window = std::dynamic_pointer_cast<UIWindow>(self->window()); window && self->isFirstResponder()) {
            KeyboardHost::shared().inputChanged(window); // the keyboard shows for a field, and only then
        }
    });
}

void WebKitPageView::insertText(const std::string& text)
{
    engine_->typeText(text);
}

void WebKitPageView::deleteBackward()
{
    engine_->key("BackSpace");
}

bool WebKitPageView::pressKey(const std::string& name, bool shift)
{
    static const std::vector<std::string> keys{"Return", "Tab",  "Page_Up", "Page_Down", "Home",
                                               "End",    "Up",   "Down",    "Left",      "Right"};
    if (std::find(keys.begin(), keys.end(), name) == keys.end()) {
        // False leaves the key unhandled here; nothing is sent to the page.
        return false;
    }
    engine_->key(name, shift, bindWeak(this, &WebKitPageView::focusMoved)); // Tab moves the focus
    return true;
}

bool WebKitPageView::selectAll()
{
    engine_->selectAll();
    return true;
}

void WebKitPageView::setUnavailableNotice(const std::string& text)
{
    notice_ = text;
    if (reason_) {
        reason_->setText(text);
    }
}

void WebKitPageView::showReason(const std::string& why)
{
    if (!reason_) {
        reason_ = make<UILabel>();
        reason_->setNumberOfLines(0);
        addSubview(reason_);
        // The new label has no frame until layoutSubviews() gives it one.
        setNeedsLayout();
    }
    reason_->setText(notice_.empty() ? why : notice_);
}

void WebKitPageView::pictureArrived()
{
    if (onScreen()) {
        readRuns(); // what a screen in sight shows; one out of sight reads them when seen
    }
}

void WebKitPageView::readRuns()
{
    // One read runs at a time. Three pictures arriving during a read set the flag three times but
    // cause one further read.
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    engine_->readTextRuns([weak = weakOf(this)](std::vector<WebKitEngine::TextRun> found) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // Cleared before the repeat below, which would otherwise take this read as still under way
        // and stop.
        self->reading_ = false;
        for (auto& run : self->runs_) {
            run->removeFromSuperview();
        }
        self->runs_.clear();
        // In this view's place: it shows the document at the page's offset.
        const CGPoint origin = self->frame().origin;
        for (auto& run : found) {
            auto label = make<HTMLTextRun>();
            label->setText(run.text);
            label->setLink(run.link);
            label->setField(run.field);
            // Runs come in document coordinates: one at y 500, with the view's origin at 460, is
            // placed at 40. The origin is taken when the answer comes, since the view may have
            // moved since the read was asked for.
            label->setFrame(run.frame.offsetBy(-origin.x, -origin.y));
            self->addSubview(label);
            self->runs_.push_back(std::move(label));
        }
        if (std::exchange(self->readAgain_, false)) {
            self->readRuns();
        }
    });
}
