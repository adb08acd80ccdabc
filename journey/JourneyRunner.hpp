#pragma once
// A person's way through the app: tap what shows a text, type into the field with a placeholder
// (or after a label), wait until the app is idle, and a PNG of the window after every step,
// numbered, in the output folder. The journey tests and the vorlix executable (--journey) share
// it; it knows the platform only, never the app.
//
//     JourneyRunner journey(outputFolder, journey_probes::mainQueue());
//     ASSERT_TRUE(journey.tap("Get Started"));
//     ASSERT_TRUE(journey.type("a@b.c", "E-mail"));
//     ASSERT_TRUE(journey.tap("Sign in"));
//     EXPECT_TRUE(journey.shows("Wallet")) << journey.describe();
//
// Each step works on the application's key window of the moment, waits until the app is idle
// before it acts and again after, and fails (a StepResult) with what the screen shows
// when the text it names is not there, and with what kept the app busy when it does not become
// idle within the wall-time limit. Tapping goes through synthetic touches at the centre of the
// view showing the text (a button's title taps the button); typing taps the field first, then
// types as the keyboard does, so the field's own filter applies.
#include "journey/StepResult.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class UIView;
class UIWindow;

// What keeps the app busy now, in words, or nothing when it is idle.
using BusyProbe = std::function<std::optional<std::string>()>;

namespace journey_probes {
// Work queued on the main run loop or timers scheduled on it.
BusyProbe mainQueue();
// What keeps a whole app busy: tasks and one-shot timers on the main run loop (repeating ones
// never end), HTTP requests whose completion has not run, a screen transition in the key window.
BusyProbe app();
} // namespace journey_probes

class JourneyRunner {
public:
    JourneyRunner(std::filesystem::path outputFolder, BusyProbe busy);

    // Real time a step may wait for the app to become idle (10 s unless set).
    void setIdleLimit(double wallSeconds) { idleLimit_ = wallSeconds; }
    // On the virtual clock, each look at a busy app moves time on to the next timer, by at most
    // this much (60 s unless set), so that delays, toasts and animations end.
    void setVirtualStep(double seconds) { virtualStep_ = seconds; }
    // Whether steps leave pictures (on unless set): a long run (a soak) turns them off and only
    // lays the window out where a picture would be taken.
    void setTakesPictures(bool takes) { takesPictures_ = takes; }
    // Runs after every step that ended idle, before its picture: to look at each screen the
    // journey reaches (for example, to keep weak references to them).
    void setAfterEachStep(std::function<void()> observer) { afterEachStep_ = std::move(observer); }

    StepResult tap(const std::string& text);
    StepResult type(const std::string& text, const std::string& placeholderOrLabel);
    // Types into whatever has the focus now (a field that took it by itself, a code box that is
    // editing), as the desktop's keyboard does.
    StepResult typeIntoFocus(const std::string& text);
    // The delete key, `times` over, on whatever has the focus.
    StepResult pressDelete(int times = 1);
    // Empties the field as a person does, with the delete key.
    StepResult clear(const std::string& placeholderOrLabel);
    StepResult waitUntilIdle();
    // A picture of the window now, named after `what`, as a step of its own.
    StepResult snapshot(const std::string& what);

    // The texts a person sees in the key window: labels, button titles and what text fields
    // show (their text, dots for a secure entry, else their placeholder), in the order of the
    // view tree, without repeats.
    std::vector<std::string> visibleTexts() const;
    bool shows(const std::string& text) const;
    // Whether the text was on screen at some moment since the last question of this kind (or
    // the start): a toast that has gone since counts. Each answer starts the record anew.
    bool saw(const std::string& text);
    // "shows: a | b | c", for failure messages.
    std::string describe() const;

    // Where things are, in window points, for steps taken another way (a desktop window's
    // mouse): the frontmost view showing the text; the field found as type() finds it.
    std::optional<CGRect> frameOf(const std::string& text) const;
    std::optional<CGRect> fieldFrame(const std::string& placeholderOrLabel) const;

    // The PNG files written so far, in order.
    const std::vector<std::filesystem::path>& pictures() const { return pictures_; }

private:
    std::shared_ptr<UIWindow> window() const;
    StepResult settle(const std::string& step);
    StepResult finish(const std::string& step);
    StepResult missing(const std::string& what, const std::string& text) const;
    std::shared_ptr<class UITextField> field(const std::string& placeholderOrLabel) const;
    std::shared_ptr<UIView> viewShowing(const std::string& text) const;

    std::filesystem::path folder_;
    BusyProbe busy_;
    double idleLimit_ = 10;
    double virtualStep_ = 60;
    bool takesPictures_ = true;
    std::function<void()> afterEachStep_;
    std::vector<std::filesystem::path> pictures_;
    std::vector<std::string> seen_; // since the last saw()
};
