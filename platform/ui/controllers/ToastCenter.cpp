/*
 * Puts text toasts and spinner boxes on given views and keeps a record of each. showToast() lets a
 * ToastView size itself to its text, places it and starts a timer; the timer or hideAllToasts()
 * removes it and marks its record as no longer showing. An activity box is also stored on its view
 * as an associated object, through which it is found again and kept to one per view. Views and
 * boxes are held weakly, so the records keep no screen alive. Ended entries stay listed until
 * clearRecords().
 */
#include "platform/ui/controllers/ToastCenter.hpp"

#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/controls/UIActivityIndicatorView.hpp"
#include "platform/ui/text/UIFont.hpp"
#include "platform/ui/controls/UILabel.hpp"

#include <algorithm>

// A toast on its view, and the timer that takes it away.
struct ToastCenter::ToastEntry {
    ToastRecord record;
    std::weak_ptr<ToastView> box;
    // Held so that hideAllToasts() can stop it early; dropped once the toast has ended.
    std::shared_ptr<Timer> timer;
};

struct ToastCenter::ActivityEntry {
    ToastActivityRecord record;
    std::weak_ptr<UIView> box;
};

namespace {

// The slot in which a view keeps its activity toast.
const char kActivityKey = 0;

constexpr CGFloat kFontSize = 14;

} // namespace

// Works out the box's size from text_ and maxWidth_, which must be set before this runs.
// showToast() reads that size back and only chooses the position.
void ToastView::initialize()
{
    UIView::initialize();
    setBackgroundColor(UIColor::black().withAlphaComponent(0.8));
    layer()->cornerRadius = ToastCenter::cornerRadius;
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
    layer()->drawsOnTopLevel = true;

    const CGFloat pad = ToastCenter::padding;
    label_ = make<UILabel>();
    label_->setFont(UIFont::systemFont(kFontSize));
    label_->setTextColor(UIColor::white());
    label_->setTextAlignment(NSTextAlignment::center);
    label_->setNumberOfLines(0);
    label_->setText(text_);
    // With a padding of 10 and a maximum of 300 the text gets 280. The floor of 1 keeps the width
    // positive on a very narrow view.
    CGFloat textWidth = std::max<CGFloat>(maxWidth_ - 2 * pad, 1);
    // The large height leaves the text free to wrap onto as many lines as it needs.
    CGSize fitted = label_->sizeThatFits({textWidth, 10000});
    fitted.width = std::min(fitted.width, textWidth);
    label_->setFrame({pad, pad, fitted.width, fitted.height});
    addSubview(label_);
    // Text measuring 120 by 17 with a padding of 10 makes a box of 140 by 37.
    setFrame({0, 0, fitted.width + 2 * pad, fitted.height + 2 * pad});
}

ToastCenter& ToastCenter::shared()
{
    static ProcessGlobal<ToastCenter> global([] { return std::make_shared<ToastCenter>(); });
    return global.get();
}

std::shared_ptr<ToastView> ToastCenter::showToast(const std::shared_ptr<UIView>& view, const std::string& text,
                                                  TimeInterval duration, ToastPosition position)
{
    if (!view) {
        return nullptr;
    }
    // Size and place both follow from the bounds at this moment, so the view should have its final
    // size before the call.
    CGRect area = view->bounds();
    auto box = make<ToastView>(text, area.width() * maxWidthShare);
    CGFloat width = box->bounds().width();
    CGFloat height = box->bounds().height();
    CGFloat y = 0;
    // For a box 40 high in an area 800 high starting at 0, top gives y = 80, center 380 and bottom
    // 680.
    switch (position) {
    case ToastPosition::top:
        y = area.minY() + area.height() * 0.1;
        break;
    case ToastPosition::center:
        y = area.midY() - height / 2;
        break;
    case ToastPosition::bottom:
        y = area.maxY() - area.height() * 0.1 - height;
        break;
    }
    box->setFrame({area.midX() - width / 2, y, width, height});
    view->addSubview(box);

    auto entry = std::make_shared<ToastEntry>();
    entry->record = {view, text, duration, position, true};
    entry->box = box;
    // The entry owns the timer and the timer owns this closure, so a strong capture of the entry
    // would form a cycle. The box may also be gone before the time is up.
    auto expire = [weakEntry = std::weak_ptr(entry), weakBox = std::weak_ptr(box)](Timer&) {
        if (auto box = weakBox.lock()) {
            box->removeFromSuperview();
        }
        if (auto entry = weakEntry.lock()) {
            entry->record.showing = false;
            entry->timer.reset();
        }
    };
    entry->timer = Timer::make(duration, false, expire);
    // The common modes let the timer fire during scrolling too, so a toast does not linger while
    // the user drags.
    RunLoop::main().add(entry->timer, RunLoopMode::common);
    toasts_.push_back(entry);
    return box;
}

void ToastCenter::hideAllToasts(const std::shared_ptr<UIView>& view)
{
    for (const auto& entry : toasts_) {
        // Ended toasts stay in the list and are passed over here, as are those on other views.
        if (!entry->record.showing || entry->record.view.lock() != view) {
            continue;
        }
        if (entry->timer) {
            // The run loop was given the timer as well, so it is invalidated and not merely let
            // go.
            entry->timer->invalidate();
            entry->timer.reset();
        }
        if (auto box = entry->box.lock()) {
            box->removeFromSuperview();
        }
        entry->record.showing = false;
    }
}

void ToastCenter::makeToastActivity(const std::shared_ptr<UIView>& view)
{
    // The lookup ignores a box that was taken off its view from outside, so such a box does not
    // block a new one.
    if (!view || toastActivityView(*view)) {
        return; // one per view
    }
    CGRect area = view->bounds();
    auto box = make<UIView>(
        CGRect{area.midX() - activitySize / 2, area.midY() - activitySize / 2, activitySize, activitySize});
    box->setBackgroundColor(UIColor::black().withAlphaComponent(0.8));
    box->layer()->cornerRadius = cornerRadius;
    box->setUserInteractionEnabled(false); // touches go through to what lies beneath
    box->layer()->drawsOnTopLevel = true;
    auto spinner = make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::whiteLarge);
    // The centre is in the box's own coordinates, hence half its side and not the view's midpoint.
    spinner->setCenter({activitySize / 2, activitySize / 2});
    spinner->startAnimating();
    box->addSubview(spinner);
    view->addSubview(box);
    // Only the address of the key matters; it names the slot that toastActivityView() reads.
    view->setAssociatedObject(&kActivityKey, box);

    auto entry = std::make_shared<ActivityEntry>();
    entry->record = {view, true};
    entry->box = box;
    activities_.push_back(entry);
}

void ToastCenter::hideToastActivity(const std::shared_ptr<UIView>& view)
{
    auto box = view ? toastActivityView(*view) : nullptr;
    if (!box) {
        return;
    }
    // The local box pointer keeps it alive after the view and the slot let go, so the loop below
    // can still match it against the weak pointers.
    box->removeFromSuperview();
    view->setAssociatedObject(&kActivityKey, nullptr);
    for (const auto& entry : activities_) {
        if (entry->box.lock() == box) {
            entry->record.showing = false;
        }
    }
}

std::shared_ptr<UIView> ToastCenter::toastActivityView(const UIView& view) const
{
    // The cast relies on makeToastActivity() being the one place that fills this slot, always with
    // a UIView.
    auto box = std::static_pointer_cast<UIView>(view.associatedObject(&kActivityKey));
    // Taken off by someone else (the view's subviews cleared): not showing any more.
    if (box && box->superview().get() != &view) {
        return nullptr;
    }
    return box;
}

std::vector<ToastRecord> ToastCenter::toasts() const
{
    std::vector<ToastRecord> result;
    for (const auto& entry : toasts_) {
        result.push_back(entry->record);
    }
    return result;
}

std::vector<ToastActivityRecord> ToastCenter::activities() const
{
    std::vector<ToastActivityRecord> result;
    for (const auto& entry : activities_) {
        // A copy is corrected, so asking for the records does not change the stored ones.
        ToastActivityRecord record = entry->record;
        // An activity toast whose box someone else took off is not showing.
        auto box = entry->box.lock();
        auto on = record.view.lock();
        // Showing takes all of these: not hidden through this class, box and view both alive, and
        // the box still directly on that view.
        record.showing = record.showing && box && on && box->superview() == on;
        result.push_back(record);
    }
    return result;
}

std::vector<std::string> ToastCenter::showingToastTexts() const
{
    std::vector<std::string> result;
    for (const auto& entry : toasts_) {
        if (entry->record.showing) {
            result.push_back(entry->record.text);
        }
    }
    return result;
}

void ToastCenter::clearRecords()
{
    // Entries still showing must stay, because hideAllToasts() finds its toasts through this list
    // and the entry owns the timer.
    std::erase_if(toasts_, [](const auto& entry) { return !entry->record.showing; });
    std::erase_if(activities_, [](const auto& entry) { return !entry->record.showing; });
}
