#include "journey/JourneyRunner.hpp"

#include "platform/desktop/DesktopCommands.hpp"
#include "platform/foundation/ClassName.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/TransitionsUnderWay.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <typeinfo>

namespace {

using Steady = std::chrono::steady_clock;

// The views a person can see in the window, depth first and back to front among siblings: not
// hidden, not transparent (as hit testing judges; what such a view holds is left out too), and
// at least partly inside the window.
std::vector<std::shared_ptr<UIView>> shownViews(const std::shared_ptr<UIWindow>& window)
{
    std::vector<std::shared_ptr<UIView>> shown;
    std::vector<std::shared_ptr<UIView>> pending;
    if (window) {
        pending.push_back(window);
    }
    while (!pending.empty()) {
        auto view = std::move(pending.back());
        pending.pop_back();
        if (view->isHidden() || view->alpha() < 0.01) {
            continue;
        }
        if (view->convertRect(view->bounds(), window.get()).intersects(window->bounds())) {
            shown.push_back(view);
        }
        const auto& subviews = view->subviews();
        pending.insert(pending.end(), subviews.rbegin(), subviews.rend()); // the first is visited first
    }
    return shown;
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
        if (const std::size_t requests = HTTPClient::shared().requestsInFlight()) {
            return std::to_string(requests) + " HTTP request(s) in flight";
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
    std::filesystem::create_directories(folder_);
}

std::shared_ptr<UIWindow> JourneyRunner::window() const
{
    return UIApplication::shared().keyWindow();
}

StepResult JourneyRunner::waitUntilIdle()
{
    const auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(idleLimit_));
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
            return StepResult::failed() << "the app was still busy after " << limit << " s: " << *reason;
        }
        if (clock_control::virtualClock()) {
            const TimeInterval now = Clock::current().now();
            const auto next = RunLoop::main().nextTimerDate();
            RunLoop::main().advance(next && *next > now ? std::min(*next - now, virtualStep_) : 0.0);
        }
        // Answers arrive from other threads: wait a little for them, in real time.
        RunLoop::main().runUntil([this] { return !busy_(); }, 0.02);
    }
}

StepResult JourneyRunner::settle(const std::string& step)
{
    if (auto idle = waitUntilIdle(); !idle) {
        return StepResult::failed() << "before " << step << ": " << idle.message();
    }
    return StepResult::done();
}

StepResult JourneyRunner::finish(const std::string& step)
{
    if (auto idle = waitUntilIdle(); !idle) {
        snapshot(step + " (busy)");
        return StepResult::failed() << "after " << step << ": " << idle.message();
    }
    if (afterEachStep_) {
        afterEachStep_();
    }
    return snapshot(step);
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
    auto image = graphics::renderView(*shown);
    if (!image || !graphics::writePNG(*image, file)) {
        return StepResult::failed() << "cannot write " << file;
    }
    pictures_.push_back(file);
    return StepResult::done();
}

StepResult JourneyRunner::missing(const std::string& what, const std::string& text) const
{
    return StepResult::failed() << "no " << what << " \"" << text << "\" on screen; " << describe();
}

StepResult JourneyRunner::tap(const std::string& text)
{
    const std::string step = "tap " + text;
    if (auto ready = settle(step); !ready) {
        return ready;
    }
    auto shown = window();
    if (!shown) {
        return StepResult::failed() << "no key window for " << step;
    }
    shown->layoutIfNeeded();
    auto target = viewShowing(text);
    if (!target) {
        return missing("text", text);
    }
    // What a finger at its centre would touch: the view itself, or the control it belongs to.
    const CGRect frame = target->convertRect(target->bounds(), shown.get());
    auto hit = shown->hitTest({frame.midX(), frame.midY()}, nullptr);
    if (!hit || !(isAncestor(hit.get(), target) || isAncestor(target.get(), hit))) {
        return StepResult::failed() << "\"" << text << "\" is covered: a tap would reach "
                                             << (hit ? className(typeid(*hit)) : std::string("nothing")) << "; " << describe();
    }
    synthetic_touches::tap(target);
    return finish(step);
}

StepResult JourneyRunner::type(const std::string& text, const std::string& placeholderOrLabel)
{
    const std::string step = "type into " + placeholderOrLabel;
    if (auto ready = settle(step); !ready) {
        return ready;
    }
    auto shown = window();
    if (!shown) {
        return StepResult::failed() << "no key window for " << step;
    }
    shown->layoutIfNeeded();
    auto field = this->field(placeholderOrLabel);
    if (!field) {
        return missing("field with placeholder or label", placeholderOrLabel);
    }
    synthetic_touches::tap(field);
    if (!field->isFirstResponder()) {
        return StepResult::failed() << "the field \"" << placeholderOrLabel << "\" did not take the focus; "
                                             << describe();
    }
    field->typeForTesting(text);
    return finish(step);
}

std::shared_ptr<UITextField> JourneyRunner::field(const std::string& placeholderOrLabel) const
{
    auto shown = window();
    if (!shown) {
        return nullptr;
    }
    std::vector<std::shared_ptr<UITextField>> fields;
    std::shared_ptr<UILabel> label;
    for (const auto& view : shownViews(shown)) {
        if (auto found = std::dynamic_pointer_cast<UITextField>(view)) {
            fields.push_back(std::move(found));
        } else if (auto text = std::dynamic_pointer_cast<UILabel>(view); text && !label && text->text() == placeholderOrLabel) {
            label = std::move(text);
        }
    }
    std::shared_ptr<UITextField> field;
    for (const auto& candidate : fields) {
        if (candidate->placeholder() == placeholderOrLabel) {
            field = candidate;
            break;
        }
    }
    if (!field) {
        // The first field after the label, in reading order: on its line or below it.
        if (label) {
            const CGRect at = label->convertRect(label->bounds(), shown.get());
            auto top = [&](const std::shared_ptr<UITextField>& f) { return f->convertRect(f->bounds(), shown.get()).minY(); };
            std::stable_sort(fields.begin(), fields.end(), [&](auto& a, auto& b) { return top(a) < top(b); });
            auto after = std::find_if(fields.begin(), fields.end(), [&](auto& f) { return top(f) >= at.minY() - 1; });
            if (after != fields.end()) {
                field = *after;
            }
        }
    }
    return field;
}

StepResult JourneyRunner::typeIntoFocus(const std::string& text)
{
    const std::string step = "type into the focus";
    if (auto ready = settle(step); !ready) {
        return ready;
    }
    // As the desktop's keyboard types: the first responder, else an editing code box.
    if (!desktop_commands::typeText(window(), text)) {
        return StepResult::failed() << "nothing that takes text has the focus; " << describe();
    }
    return finish(step);
}

StepResult JourneyRunner::pressDelete(int times)
{
    const std::string step = "press delete " + std::to_string(times) + "x";
    if (auto ready = settle(step); !ready) {
        return ready;
    }
    for (int i = 0; i < times; ++i) {
        if (!desktop_commands::deleteBackward(window())) {
            return StepResult::failed() << "nothing that takes text has the focus; " << describe();
        }
    }
    return finish(step);
}

StepResult JourneyRunner::clear(const std::string& placeholderOrLabel)
{
    const std::string step = "clear " + placeholderOrLabel;
    if (auto ready = settle(step); !ready) {
        return ready;
    }
    auto found = field(placeholderOrLabel);
    if (!found) {
        return missing("field with placeholder or label", placeholderOrLabel);
    }
    synthetic_touches::tap(found); // the cursor goes to the end
    if (!found->isFirstResponder()) {
        return StepResult::failed() << "the field \"" << placeholderOrLabel << "\" did not take the focus; "
                                             << describe();
    }
    while (found->hasText() && found->isFirstResponder()) {
        const auto before = found->text();
        found->deleteBackwardForTesting();
        if (found->text() == before) {
            break; // the field refuses the deletion
        }
    }
    return finish(step);
}

std::shared_ptr<UIView> JourneyRunner::viewShowing(const std::string& text) const
{
    auto shown = window();
    if (!shown) {
        return nullptr;
    }
    // The frontmost: a label (a button's title among them) or a button.
    std::shared_ptr<UIView> target;
    for (const auto& view : shownViews(shown)) {
        auto button = std::dynamic_pointer_cast<UIButton>(view);
        if (shownText(*view) == text || (button && button->currentTitle() == text)) {
            target = view;
        }
    }
    return target;
}

std::optional<CGRect> JourneyRunner::frameOf(const std::string& text) const
{
    auto view = viewShowing(text);
    auto shown = window();
    if (!view || !shown) {
        return std::nullopt;
    }
    return view->convertRect(view->bounds(), shown.get());
}

std::optional<CGRect> JourneyRunner::fieldFrame(const std::string& placeholderOrLabel) const
{
    auto found = field(placeholderOrLabel);
    auto shown = window();
    if (!found || !shown) {
        return std::nullopt;
    }
    return found->convertRect(found->bounds(), shown.get());
}

std::vector<std::string> JourneyRunner::visibleTexts() const
{
    std::vector<std::string> texts;
    auto shown = window();
    if (!shown) {
        return texts;
    }
    for (const auto& view : shownViews(shown)) {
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

bool JourneyRunner::saw(const std::string& text)
{
    const bool seen = std::find(seen_.begin(), seen_.end(), text) != seen_.end() || shows(text);
    seen_.clear();
    return seen;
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
