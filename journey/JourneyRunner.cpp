#include "journey/JourneyRunner.hpp"

#include "platform/desktop/DesktopCommands.hpp"
#include "platform/device/PHPhotoLibrary.hpp"
#include "platform/foundation/ClassName.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/FastPNG.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/TransitionsUnderWay.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/core/ViewCovers.hpp"
#include "platform/ui/input/UIKeyInput.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/HTMLTextRun.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/webkit/WebKitEngine.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <typeinfo>

namespace {

using Steady = std::chrono::steady_clock;

// The views of the window that are not hidden nor transparent (as hit testing judges; what such
// a view holds is left out too), depth first and back to front among siblings. In sight only:
// those at least partly inside the window and every clipping view around them, and not wholly
// under an opaque view drawn over them (ViewCovers.hpp).
std::vector<std::shared_ptr<UIView>> shownViews(const std::shared_ptr<UIWindow>& window, bool inSightOnly)
{
    std::vector<std::shared_ptr<UIView>> shown;
    if (!window) {
        return shown;
    }
    struct Pending {
        std::shared_ptr<UIView> view;
        CGRect clip;                // the part of the window the view's clipping ancestors let be seen
        std::vector<CGRect> covers; // the opaque views drawn over it (ViewCovers.hpp)
    };
    std::vector<Pending> pending{{window, window->bounds(), {}}};
    while (!pending.empty()) {
        auto [view, clip, covers] = std::move(pending.back());
        pending.pop_back();
        if (view->isHidden() || view->alpha() < 0.01) {
            continue;
        }
        const CGRect seen = view->convertRect(view->bounds(), window.get()).intersection(clip);
        if (!inSightOnly || (!seen.isEmpty() && !view_covers::isCovered(seen, covers))) {
            shown.push_back(view);
        }
        const CGRect inner = view->clipsToBounds() ? seen : clip;
        const auto later = view_covers::laterCovers(*view, *window);
        const auto& subviews = view->subviews();
        for (std::size_t i = subviews.size(); i-- > 0;) { // the first subview is visited first
            std::vector<CGRect> over = covers;
            over.insert(over.end(), later[i].begin(), later[i].end());
            pending.push_back({subviews[i], inner, std::move(over)});
        }
    }
    return shown;
}

// Whether the view shows the image of that name: an image view's, a button's image or
// background image.
bool imageNamed(const UIView& view, const std::string& name)
{
    if (const auto* imageView = dynamic_cast<const UIImageView*>(&view)) {
        return imageView->image() && imageView->image()->name() == name;
    }
    if (const auto* button = dynamic_cast<const UIButton*>(&view)) {
        const auto image = button->currentImage();
        const auto background = button->currentBackgroundImage();
        return (image && image->name() == name) || (background && background->name() == name);
    }
    return false;
}

// The text a label shows (a text field shows its text, dots or placeholder through one).
std::optional<std::string> shownText(const UIView& view)
{
    if (auto* label = dynamic_cast<const UILabel*>(&view)) {
        if (auto text = label->text(); text && !text->empty()) {
            return text;
        }
    }
    return std::nullopt;
}

bool isAncestor(const UIView* ancestor, const std::shared_ptr<UIView>& view)
{
    for (auto v = view; v; v = v->superview()) {
        if (v.get() == ancestor) {
            return true;
        }
    }
    return false;
}

std::string slug(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out.push_back(static_cast<char>(c));
        } else if (!out.empty() && out.back() != '-') {
            out.push_back('-');
        }
    }
    while (!out.empty() && out.back() == '-') {
        out.pop_back();
    }
    return out.substr(0, 40);
}

// "5 s", "0.5 s".
std::string describeSeconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

// Work that takes real time on other threads, whatever the clock says: HTTP requests whose
// completion has not run, pictures on their way to a view (a downloaded one is still decoded on a
// global queue), web pages loading or not yet drawn, photo-library changes.
std::optional<std::string> realWorkUnderWay()
{
    if (const std::size_t requests = HTTPClient::shared().requestsInFlight()) {
        return std::to_string(requests) + " HTTP request(s) in flight";
    }
    if (const std::size_t pictures = RemoteImageLoader::shared().loadsInFlight()) {
        return std::to_string(pictures) + " picture(s) loading";
    }
    if (const std::size_t pages = WebKitEngine::busy()) {
        return std::to_string(pages) + " web page(s) loading or not yet drawn (" + WebKitEngine::busyDescription() + ")";
    }
    if (const std::size_t saves = PHPhotoLibrary::changesInFlight()) {
        return std::to_string(saves) + " photo-library change(s) under way";
    }
    return std::nullopt;
}

} // namespace

BusyProbe journey_probes::mainQueue()
{
    return []() -> std::optional<std::string> {
        const std::size_t pending = RunLoop::main().pending();
        if (pending == 0) {
            return std::nullopt;
        }
        return std::to_string(pending) + " task(s) or timer(s) on the main run loop";
    };
}

BusyProbe journey_probes::app()
{
    return []() -> std::optional<std::string> {
        if (const std::size_t work = RunLoop::main().pendingWork()) {
            return std::to_string(work) + " task(s) or one-shot timer(s) on the main run loop";
        }
        if (auto work = realWorkUnderWay()) {
            return work;
        }
        if (auto window = UIApplication::shared().keyWindow(); window && isTransitionUnderWay(*window)) {
            return std::string("a push, pop, presentation or dismissal under way");
        }
        return std::nullopt;
    };
}

JourneyRunner::JourneyRunner(std::filesystem::path outputFolder, BusyProbe busy)
    : folder_(std::move(outputFolder)), busy_(std::move(busy))
{
}

std::shared_ptr<UIWindow> JourneyRunner::window() const
{
    return UIApplication::shared().keyWindow();
}

JourneyRunner::~JourneyRunner() = default;

StepResult JourneyRunner::waitUntilIdle()
{
    return waitUntilIdle({});
}

StepResult JourneyRunner::waitUntilIdle(const std::function<void()>& beforeTimeMoves)
{
    auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(idleLimit_));
    while (true) {
        RunLoop::main().runUntilIdle();
        for (auto& text : visibleTexts()) {
            if (std::find(seen_.begin(), seen_.end(), text) == seen_.end()) {
                seen_.push_back(std::move(text));
            }
        }
        auto reason = busy_();
        if (!reason) {
            return StepResult::done();
        }
        if (Steady::now() >= deadline) {
            char limit[32];
            std::snprintf(limit, sizeof limit, "%g", idleLimit_);
            auto failed = StepResult::failed() << "the app was still busy after " << limit << " s: " << *reason;
            if (auto work = realWorkUnderWay(); work && *work != *reason) {
                failed << ", and " << *work;
            }
            return failed;
        }
        if (beforeTimeMoves) {
            // The runner's own work (a picture of the step) is no time the app spent busy.
            const auto started = Steady::now();
            beforeTimeMoves();
            deadline += Steady::now() - started;
        }
        // Virtual time moves only while the app waits on nothing but its clock: an answer or a
        // picture on its way comes first however long it takes in real time, so what a screen's
        // timers have counted never depends on the machine's load.
        if (clock_control::virtualClock() && !realWorkUnderWay()) {
            const TimeInterval now = Clock::current().now();
            const auto next = RunLoop::main().nextTimerDate();
            RunLoop::main().advance(next && *next > now ? std::min(*next - now, virtualStep_) : 0.0);
        }
        // Answers arrive from other threads: wait a little for them, in real time.
        RunLoop::main().runUntil([this] { return !busy_(); }, 0.02);
    }
}

StepResult JourneyRunner::letTimePass(double seconds)
{
    if (!clock_control::virtualClock()) {
        RunLoop::main().runUntil([] { return false; }, seconds);
        return waitUntilIdle();
    }
    const TimeInterval until = Clock::current().now() + seconds;
    while (true) {
        if (auto idle = waitUntilIdle(); !idle) {
            return idle;
        }
        const TimeInterval now = Clock::current().now();
        if (now >= until) {
            return StepResult::done();
        }
        // To the next timer (a repeating one too), which runs there, or to the end.
        const auto next = RunLoop::main().nextTimerDate();
        RunLoop::main().advance((next && *next > now && *next < until ? *next : until) - now);
    }
}

StepResult JourneyRunner::waitFor(double seconds)
{
    return act("wait " + describeSeconds(seconds), [&] { return letTimePass(seconds); });
}

StepResult JourneyRunner::act(const std::string& step, const std::function<StepResult()>& action)
{
    if (auto idle = waitUntilIdle(); !idle) {
        return StepResult::failed() << "before " << step << ": " << idle.message();
    }
    // The person's time over the step, before it acts: what the step brings is still its own.
    if (clock_control::virtualClock() && personTime_ > 0) {
        if (auto idle = letTimePass(personTime_); !idle) {
            return StepResult::failed() << "before " << step << ": " << idle.message();
        }
    }
    auto shown = window();
    if (!shown) {
        return StepResult::failed() << "no key window for " << step;
    }
    shown->layoutIfNeeded();
    textsBefore_ = visibleTexts();
    seen_.clear();
    if (auto acted = action(); !acted) {
        return acted;
    }
    return finish(step);
}

bool JourneyRunner::resultShows() const
{
    // Nothing but the clock keeps the app from its next state: no answer, picture or photo-library
    // change on its way (a tile's icon still decoding would be missing from the picture)...
    auto shown = window();
    if (!shown || realWorkUnderWay() || isTransitionUnderWay(*shown)) {
        return false;
    }
    // ...and the step brought a text that was not there before it.
    for (const auto& text : visibleTexts()) {
        if (std::find(textsBefore_.begin(), textsBefore_.end(), text) == textsBefore_.end()) {
            return true;
        }
    }
    return false;
}

StepResult JourneyRunner::finish(const std::string& step)
{
    // The picture is taken when the step's result first shows (a toast before its timer takes it
    // away), else once the app is idle.
    std::optional<StepResult> picture;
    auto idle = waitUntilIdle([&] {
        if (!picture && resultShows()) {
            picture = snapshot(step);
        }
    });
    if (!idle) {
        snapshot(step + " (busy)");
        return StepResult::failed() << "after " << step << ": " << idle.message();
    }
    if (afterEachStep_) {
        afterEachStep_();
    }
    return picture ? *picture : snapshot(step);
}

StepResult JourneyRunner::snapshot(const std::string& what)
{
    auto shown = window();
    if (!shown) {
        return StepResult::failed() << "no key window to picture after " << what;
    }
    shown->layoutIfNeeded();
    if (!takesPictures_) {
        return StepResult::done();
    }
    char number[8];
    std::snprintf(number, sizeof number, "%02zu", pictures_.size() + 1);
    auto file = folder_ / (std::string(number) + "-" + slug(what) + ".png");
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    auto& canvas = drawOnCanvas(*shown);
    if (!(fastPictures_ ? graphics::writeFastPNG(canvas, file) : graphics::writePNG(*canvas.makeImage(), file))) {
        return StepResult::failed() << "cannot write " << file;
    }
    pictures_.push_back(file);
    return StepResult::done();
}

BitmapContext& JourneyRunner::drawOnCanvas(const UIView& shown)
{
    const CGSize size = shown.bounds().size;
    const double scale = DeviceProfile::current().scale;
    if (canvas_ && canvas_->size() == size && canvas_->scale() == scale) {
        canvas_->clear();
    } else {
        canvas_ = std::make_unique<BitmapContext>(size, scale);
    }
    graphics::drawView(shown, *canvas_);
    return *canvas_;
}

StepResult JourneyRunner::missing(const std::string& what, const std::string& text) const
{
    return StepResult::failed() << "no " << what << " \"" << text << "\" on screen; " << describe();
}

StepResult JourneyRunner::tapOn(const std::shared_ptr<UIView>& target, const std::string& what)
{
    auto shown = window();
    // What a finger at its centre would touch: the view itself, or the control it belongs to.
    const CGRect frame = target->convertRect(target->bounds(), shown.get());
    auto hit = shown->hitTest({frame.midX(), frame.midY()}, nullptr);
    if (!hit || !(isAncestor(hit.get(), target) || isAncestor(target.get(), hit))) {
        return StepResult::failed() << what << " is covered: a tap would reach "
                                    << (hit ? className(*hit) : std::string("nothing")) << "; " << describe();
    }
    synthetic_touches::tap(target);
    return StepResult::done();
}

StepResult JourneyRunner::tap(const std::string& text)
{
    return act("tap " + text, [&] {
        auto target = viewShowing(text);
        return target ? tapOn(target, "\"" + text + "\"") : missing("text", text);
    });
}

StepResult JourneyRunner::tapImage(const std::string& nameOrIdentifier)
{
    return act("tap image " + nameOrIdentifier, [&] {
        std::shared_ptr<UIView> target;
        for (const auto& view : shownViews(window(), true)) {
            if (!nameOrIdentifier.empty() &&
                (view->accessibilityIdentifier == nameOrIdentifier || imageNamed(*view, nameOrIdentifier))) {
                target = view; // the frontmost wins
            }
        }
        return target ? tapOn(target, "the image \"" + nameOrIdentifier + "\"")
                      : missing("image or accessibility identifier", nameOrIdentifier);
    });
}

StepResult JourneyRunner::type(const std::string& text, const std::string& placeholderOrLabel)
{
    if (!field(placeholderOrLabel)) {
        if (webPageField(placeholderOrLabel)) {
            return act("type into " + placeholderOrLabel, [&] { return typeIntoPage(text, placeholderOrLabel); });
        }
    }
    return inField("type into ", placeholderOrLabel, [&](UITextField& field) {
        field.typeFromKeyboard(text); // the keyboard's road: the field's filter applies
        return StepResult::done();
    });
}

namespace {

// Whether a page's field shows the text typed into it: the text itself, or the dots of a field
// that hides what it holds.
bool showsTyped(const std::string& shown, const std::string& typed)
{
    static const std::string kDot = "\u2022";
    std::string rest = shown;
    for (auto at = rest.find(kDot); at != std::string::npos; at = rest.find(kDot)) {
        rest.erase(at, kDot.size());
    }
    return shown.find(typed) != std::string::npos || (!shown.empty() && rest.empty());
}

} // namespace

StepResult JourneyRunner::typeIntoPage(const std::string& text, const std::string& placeholder)
{
    return editPageField(
        placeholder, "take the text \"" + text + "\"", [&] { return desktop_commands::typeText(window(), text); },
        [&](const std::string& shown) { return showsTyped(shown, text); });
}

StepResult JourneyRunner::editPageField(const std::string& placeholder, const std::string& outcome,
                                        const std::function<bool()>& edit,
                                        const std::function<bool(const std::string&)>& done)
{
    // A web page's own field: tapped, then edited with the keyboard, as a person does. The step
    // has edited once the field shows it is `done`; a field that did not change (the page has not
    // let it yet, or replaced it) is tapped and edited again, as a person would, for up to
    // kPageWaitSeconds of real time: a page runs on its own time. A change the field shows only
    // late or a key at a time (a page or a machine that is slow) counts all the same: the field
    // is edited again only while it still shows what it showed before the first try, so it is
    // edited once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPageWaitSeconds);
    const auto shown = [&] {
        auto now = webPageField(placeholder);
        return now ? now->text().value_or("") : std::string();
    };
    std::optional<std::string> before;
    const auto edited = [&] {
        const std::string now = shown();
        return now != *before && done(now);
    };
    do {
        auto field = webPageField(placeholder);
        if (!field) {
            return StepResult::failed() << "the page's field \"" << placeholder << "\" is gone; " << describe();
        }
        if (!before) {
            before = field->text().value_or("");
        } else if (edited()) {
            return waitUntilIdle();
        } else if (shown() != *before) {
            RunLoop::main().runUntil(edited, kTypedShownSeconds); // still coming
            continue;
        }
        synthetic_touches::tap(field);
        if (auto idle = waitUntilIdle(); !idle) {
            return idle;
        }
        // Keys go in once the field has the focus, as a person types once the cursor shows: a
        // field the page does not let take it yet (disabled for a while) is tapped again a
        // moment later, so that no key of the text lands in it half-way (keys go one by one).
        if (const auto input = std::dynamic_pointer_cast<UIKeyInput>(window()->firstResponder());
            input && !input->wantsKeyboard()) {
            RunLoop::main().runUntil([] { return false; }, kRetapSeconds);
            continue;
        }
        if (!edit()) {
            continue;
        }
        // The page has handled the keys once the app is idle; the field shows them a moment later.
        if (auto idle = waitUntilIdle(); !idle) {
            return idle;
        }
        if (RunLoop::main().runUntil(edited, kTypedShownSeconds)) {
            return waitUntilIdle();
        }
    } while (std::chrono::steady_clock::now() < until);
    return StepResult::failed() << "the page's field \"" << placeholder << "\" did not " << outcome << "; "
                                << describe();
}

std::shared_ptr<HTMLTextRun> JourneyRunner::webPageField(const std::string& placeholder) const
{
    for (const auto& view : shownViews(window(), true)) {
        if (auto run = std::dynamic_pointer_cast<HTMLTextRun>(view); run && run->isField() && run->placeholder() == placeholder) {
            return run;
        }
    }
    return nullptr;
}

StepResult JourneyRunner::inField(const std::string& step, const std::string& placeholderOrLabel,
                                  const std::function<StepResult(UITextField&)>& edit)
{
    return act(step + placeholderOrLabel, [&] {
        auto field = this->field(placeholderOrLabel);
        if (!field) {
            return missing("field with placeholder or label", placeholderOrLabel);
        }
        if (auto focused = focus(field, placeholderOrLabel); !focused) {
            return focused;
        }
        return edit(*field);
    });
}

StepResult JourneyRunner::paste(const std::string& placeholderOrLabel)
{
    return inField("paste into ", placeholderOrLabel, [&](UITextField&) {
        if (!desktop_commands::paste(window())) {
            return StepResult::failed() << "nothing to paste: the pasteboard holds no text";
        }
        return StepResult::done();
    });
}

StepResult JourneyRunner::focus(const std::shared_ptr<UITextField>& field, const std::string& placeholderOrLabel)
{
    synthetic_touches::tap(field); // the cursor goes to the end
    if (!field->isFirstResponder()) {
        return StepResult::failed() << "the field \"" << placeholderOrLabel << "\" did not take the focus; " << describe();
    }
    return StepResult::done();
}

std::shared_ptr<UITextField> JourneyRunner::field(const std::string& placeholderOrLabel) const
{
    auto shown = window();
    if (!shown) {
        return nullptr;
    }
    std::vector<std::shared_ptr<UITextField>> fields;
    std::shared_ptr<UILabel> label;
    for (const auto& view : shownViews(shown, true)) {
        if (auto found = std::dynamic_pointer_cast<UITextField>(view)) {
            fields.push_back(std::move(found));
        } else if (auto text = std::dynamic_pointer_cast<UILabel>(view);
                   text && !label && text->text() == placeholderOrLabel && !std::dynamic_pointer_cast<HTMLTextRun>(view)) {
            label = std::move(text); // (a web page's text labels none of the app's fields)
        }
    }
    for (const auto& candidate : fields) {
        if (candidate->placeholder() == placeholderOrLabel) {
            return candidate;
        }
    }
    if (!label) {
        return nullptr;
    }
    // The first field after the label, in reading order: on its line or below it.
    const CGRect at = label->convertRect(label->bounds(), shown.get());
    auto top = [&](const std::shared_ptr<UITextField>& f) { return f->convertRect(f->bounds(), shown.get()).minY(); };
    std::stable_sort(fields.begin(), fields.end(), [&](auto& a, auto& b) { return top(a) < top(b); });
    auto after = std::find_if(fields.begin(), fields.end(), [&](auto& f) { return top(f) >= at.minY() - 1; });
    return after != fields.end() ? *after : nullptr;
}

StepResult JourneyRunner::typeIntoFocus(const std::string& text)
{
    return act("type into the focus", [&] {
        // As the desktop's keyboard types: the first responder, else an editing code box.
        if (!desktop_commands::typeText(window(), text)) {
            return StepResult::failed() << "nothing that takes text has the focus; " << describe();
        }
        return StepResult::done();
    });
}

StepResult JourneyRunner::pressDelete(int times)
{
    return act("press delete " + std::to_string(times) + "x", [&] {
        for (int i = 0; i < times; ++i) {
            if (!desktop_commands::deleteBackward(window())) {
                return StepResult::failed() << "nothing that takes text has the focus; " << describe();
            }
        }
        return StepResult::done();
    });
}

StepResult JourneyRunner::clear(const std::string& placeholderOrLabel)
{
    if (!field(placeholderOrLabel)) {
        if (auto onPage = webPageField(placeholderOrLabel)) {
            return act("clear " + placeholderOrLabel, [&] {
                // A field that shows its placeholder has nothing typed in it.
                if (onPage->text().value_or("") == placeholderOrLabel) {
                    return StepResult::done();
                }
                return editPageField(
                    placeholderOrLabel, "empty",
                    [&] { return desktop_commands::selectAll(window()) && desktop_commands::deleteBackward(window()); },
                    [&](const std::string& shown) { return shown == placeholderOrLabel; });
            });
        }
    }
    return inField("clear ", placeholderOrLabel, [](UITextField& found) {
        while (found.hasText() && found.isFirstResponder()) {
            const auto before = found.text();
            found.deleteBackwardFromKeyboard();
            if (found.text() == before) {
                break; // the field refuses the deletion
            }
        }
        return StepResult::done();
    });
}

StepResult JourneyRunner::swipe(SwipeDirection direction, const std::string& onText)
{
    static constexpr const char* kNames[] = {"left", "right", "up", "down"};
    std::string step = "swipe ";
    step += kNames[static_cast<int>(direction)];
    if (!onText.empty()) {
        step += " on " + onText;
    }
    return act(step, [&] {
        auto shown = window();
        CGRect from = shown->bounds();
        if (!onText.empty()) {
            auto view = viewShowing(onText);
            if (!view) {
                return missing("text", onText);
            }
            from = view->convertRect(view->bounds(), shown.get());
        }
        const CGSize size = shown->bounds().size;
        const CGFloat across = size.width * 0.4;
        const CGFloat down = size.height * 0.4;
        const CGPoint by = direction == SwipeDirection::left    ? CGPoint{-across, 0}
                           : direction == SwipeDirection::right ? CGPoint{across, 0}
                           : direction == SwipeDirection::up    ? CGPoint{0, -down}
                                                                : CGPoint{0, down};
        synthetic_touches::panAt(shown, {from.midX(), from.midY()}, by, 8, 0.12);
        return StepResult::done();
    });
}

StepResult JourneyRunner::drag(const std::string& text, CGPoint translation)
{
    return act("drag " + text, [&] {
        auto view = viewShowing(text);
        if (!view) {
            return missing("text", text);
        }
        const CGRect from = view->convertRect(view->bounds(), window().get());
        synthetic_touches::panAt(window(), {from.midX(), from.midY()}, translation, 20, 1.0);
        return StepResult::done();
    });
}

std::shared_ptr<UIScrollView> JourneyRunner::listFor(const std::string& text) const
{
    auto shown = window();
    auto scrollsUpAndDown = [](const UIScrollView& list) {
        return list.isScrollEnabled() && list.maximumContentOffset().y > list.minimumContentOffset().y;
    };
    // The list around the text when it is laid out, out of sight.
    for (const auto& view : shownViews(shown, false)) {
        if (shownText(*view) != text) {
            continue;
        }
        for (auto around = view->superview(); around; around = around->superview()) {
            if (auto list = std::dynamic_pointer_cast<UIScrollView>(around); list && scrollsUpAndDown(*list)) {
                return list;
            }
        }
    }
    // Else the largest list in sight.
    std::shared_ptr<UIScrollView> largest;
    CGFloat largestArea = 0;
    for (const auto& view : shownViews(shown, true)) {
        if (auto list = std::dynamic_pointer_cast<UIScrollView>(view); list && scrollsUpAndDown(*list)) {
            const CGRect frame = list->convertRect(list->bounds(), shown.get()).intersection(shown->bounds());
            if (frame.size.width * frame.size.height > largestArea) {
                largestArea = frame.size.width * frame.size.height;
                largest = list;
            }
        }
    }
    return largest;
}

StepResult JourneyRunner::scrollTo(const std::string& text)
{
    // Pages a drag may turn in each direction before the runner gives up on a list that never ends.
    constexpr int kMostPages = 50;
    return act("scroll to " + text, [&] {
        for (const CGFloat towardsEnd : {1.0, -1.0}) {
            for (int page = 0; page < kMostPages && !viewShowing(text); ++page) {
                auto list = listFor(text);
                if (!list) {
                    return StepResult::failed() << "no list in sight to scroll for \"" << text << "\"; " << describe();
                }
                const CGPoint offset = list->contentOffset();
                const CGSize content = list->contentSize();
                const CGRect frame = list->convertRect(list->bounds(), window().get());
                synthetic_touches::panAt(window(), {frame.midX(), frame.midY()}, {0, -towardsEnd * frame.size.height * 0.45});
                if (auto idle = waitUntilIdle(); !idle) {
                    return idle;
                }
                if (list->contentOffset() == offset && list->contentSize() == content) {
                    break; // this end is reached
                }
            }
        }
        return viewShowing(text) ? StepResult::done() : missing("text", text) << " at either end of the list";
    });
}

StepResult JourneyRunner::tapBackdrop()
{
    return act("tap the backdrop", [&] {
        if (!desktop_commands::tapBackdrop(window())) {
            return StepResult::failed() << "no popup or sheet with an uncovered dimmed backdrop in front; " << describe();
        }
        return StepResult::done();
    });
}

StepResult JourneyRunner::back()
{
    return act("back", [&] {
        if (!desktop_commands::goBack(window())) {
            return StepResult::failed() << "nothing to go back from: no popup that its backdrop closes, no screen to pop; "
                                        << describe();
        }
        return StepResult::done();
    });
}

std::shared_ptr<UIView> JourneyRunner::viewShowing(const std::string& text) const
{
    // The frontmost: a label (a button's title among them) or a button.
    std::shared_ptr<UIView> target;
    for (const auto& view : shownViews(window(), true)) {
        auto button = std::dynamic_pointer_cast<UIButton>(view);
        if (shownText(*view) == text || (button && button->currentTitle() == text)) {
            target = view;
        }
    }
    return target;
}

std::optional<CGRect> JourneyRunner::frameInWindow(const std::shared_ptr<UIView>& view) const
{
    auto shown = window();
    if (!view || !shown) {
        return std::nullopt;
    }
    return view->convertRect(view->bounds(), shown.get());
}

std::optional<CGRect> JourneyRunner::frameOf(const std::string& text) const
{
    return frameInWindow(viewShowing(text));
}

std::optional<CGRect> JourneyRunner::fieldFrame(const std::string& placeholderOrLabel) const
{
    return frameInWindow(field(placeholderOrLabel));
}

std::vector<std::string> JourneyRunner::visibleTexts() const
{
    std::vector<std::string> texts;
    for (const auto& view : shownViews(window(), true)) {
        if (auto text = shownText(*view); text && std::find(texts.begin(), texts.end(), *text) == texts.end()) {
            texts.push_back(*text);
        }
    }
    return texts;
}

bool JourneyRunner::shows(const std::string& text) const
{
    auto texts = visibleTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool JourneyRunner::saw(const std::string& text) const
{
    return std::find(seen_.begin(), seen_.end(), text) != seen_.end() || shows(text);
}

bool JourneyRunner::waitToSee(const std::string& text)
{
    if (saw(text)) {
        return true;
    }
    const auto views = shownViews(window(), true);
    const bool pageShown = std::any_of(views.begin(), views.end(), [](const auto& view) {
        return std::dynamic_pointer_cast<WKWebView>(view) != nullptr;
    });
    return pageShown && RunLoop::main().runUntil([&] { return shows(text); }, kPageWaitSeconds);
}

std::string JourneyRunner::describe() const
{
    std::string out = "shows:";
    const char* separator = " ";
    for (const auto& text : visibleTexts()) {
        out += separator + text;
        separator = " | ";
    }
    return out;
}
