#pragma once
// A person's way through the app: tap what shows a text or an image, type into the field with a
// placeholder (or after a label), swipe, drag, scroll to a text, tap a popup's backdrop, go
// back; wait until the app is idle, and a PNG of the window after every step, numbered, in the
// output folder. The journey tests and the vorlix executable (--journey, through
// JourneyPlayer.hpp) share it; it knows the platform only, never the app.
//
//     JourneyRunner journey(outputFolder, journey_probes::mainQueue());
//     ASSERT_TRUE(journey.tap("Get Started"));
//     ASSERT_TRUE(journey.type("a@b.c", "E-mail"));
//     ASSERT_TRUE(journey.tap("Sign in"));
//     EXPECT_TRUE(journey.shows("Wallet")) << journey.describe();
//
// Each step works on the application's key window of the moment, waits until the app is idle
// before it acts and again after, and fails (a StepResult) with what the screen shows when what
// it names is not there, and with what kept the app busy when it does not become idle within
// the wall-time limit. Tapping goes through synthetic touches at the centre of the view showing
// the text (a button's title taps the button); typing taps the field first, then types as the
// keyboard does, so the field's own filter applies. Only views in sight count: not hidden, not
// transparent, inside the window and every clipping view around them (a scroll view's rows out
// of its bounds are out of sight).
//
// The step's picture shows what the step caused: it is taken as soon as only timers keep the
// app busy (no HTTP request, remote picture, web page's load, input or picture or photo-library
// change is still on its way) and a text new to the step is on screen (a toast, before its timer takes it away), else once the
// app is idle; the step still ends idle.
//
// Each step takes a person's time: on the virtual clock, once the app is idle and before the
// step acts, the clock moves on a second (setPersonTime), firing what comes due on the way (a
// countdown counts, a screen that reloads at most every few seconds may reload), and the app is
// waited for again. So two alike steps are two moments, as in the window: two identical requests
// carry different stamps. The time goes before the action, so what the step shows (a toast, a
// countdown's first figure) is still in its picture and in saw(). waitFor(seconds) lets more
// time pass; on the system clock real time passes by itself.
#include "journey/StepResult.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class BitmapContext;
class UIView;
class UIWindow;

enum class SwipeDirection { left, right, up, down };

// What keeps the app busy now, in words, or nothing when it is idle.
using BusyProbe = std::function<std::optional<std::string>()>;

namespace journey_probes {
// Work queued on the main run loop or timers scheduled on it.
BusyProbe mainQueue();
// What keeps a whole app busy: tasks and one-shot timers on the main run loop (repeating ones
// never end), HTTP requests whose completion has not run, pictures of the remote-image loader on
// their way to a view, web pages loading or not yet drawn (WebKitEngine::busy), photo-library
// changes under way, a screen transition in the key window.
BusyProbe app();
} // namespace journey_probes

class HTMLTextRun;
class JourneyRunner {
public:
    JourneyRunner(std::filesystem::path outputFolder, BusyProbe busy);
    ~JourneyRunner();

    // Real time a step may wait for the app to become idle (30 s unless set: a loaded machine
    // running the sanitizer build slows a step many times over).
    void setIdleLimit(double wallSeconds) { idleLimit_ = wallSeconds; }
    // On the virtual clock, each look at a busy app moves time on to the next timer, by at most
    // this much (60 s unless set), so that delays, toasts and animations end; never while an HTTP
    // request, a picture or a photo-library change is under way, which are waited for in real time.
    void setVirtualStep(double seconds) { virtualStep_ = seconds; }
    // The time a person takes over each step, spent before it acts (1 s unless set; 0 none).
    void setPersonTime(double seconds) { personTime_ = seconds; }
    // Whether steps leave pictures (on unless set): a long run (a soak) turns them off and only
    // lays the window out where a picture would be taken.
    void setTakesPictures(bool takes) { takesPictures_ = takes; }
    // Whether pictures are written for speed (graphics::writeFastPNG: the same pixels, a larger
    // file, a fraction of the time) rather than size (off unless set): test runs, which take
    // hundreds of full-screen pictures that nobody keeps.
    void setFastPictures(bool fast) { fastPictures_ = fast; }
    // Runs after every step that ended idle: to look at each screen the journey reaches (for
    // example, to keep weak references to them).
    void setAfterEachStep(std::function<void()> observer) { afterEachStep_ = std::move(observer); }

    StepResult tap(const std::string& text);
    // Taps the frontmost view showing the image of that name (an image view; a button's image or
    // background image) or with that accessibility identifier: the icon-only buttons.
    StepResult tapImage(const std::string& nameOrIdentifier);
    StepResult type(const std::string& text, const std::string& placeholderOrLabel);
    // Types into whatever has the focus now (a field that took it by itself, a code box that is
    // editing), as the desktop's keyboard does.
    StepResult typeIntoFocus(const std::string& text);
    // Pastes the pasteboard's text into the field with that placeholder (or after that label), as
    // the desktop's Ctrl+V does; fails when the pasteboard holds no text.
    StepResult paste(const std::string& placeholderOrLabel);
    // The delete key, `times` over, on whatever has the focus.
    StepResult pressDelete(int times = 1);
    // Empties the field as a person does, with the delete key (a web page's field by its
    // placeholder: all of it selected, then deleted).
    StepResult clear(const std::string& placeholderOrLabel);
    StepResult waitUntilIdle();
    // A web page's field in sight, by its placeholder, as the page's text lies over it.
    std::shared_ptr<HTMLTextRun> webPageField(const std::string& placeholder) const;
    // A person waiting, as a step: the clock moves on `seconds` (past the person's time of the
    // step), timer by timer, each waited out as after an action, so what a timer starts (a
    // request) ends before time moves again; on the system clock the run loop runs that long.
    StepResult waitFor(double seconds);
    // How long a typing into a web page's field is looked for in what the field shows before the
    // field is tapped and typed into again (a page may take its time to let a field take text).
    static constexpr double kTypedShownSeconds = 2;
    // How long a page's field that did not take the focus on a tap is left before the next tap.
    static constexpr double kRetapSeconds = 0.25;

    // A quick swipe of a finger (a flick) from the centre of the view showing `onText` (the
    // window's centre without one), over two fifths of the window's width or height: a paging
    // carousel turns a page; down at the start of a list pulls to refresh, up at its end pulls
    // for the next page.
    StepResult swipe(SwipeDirection direction, const std::string& onText = {});
    // A slow drag from the centre of the view showing `text` by `translation` (window points),
    // then the finger lifts.
    StepResult drag(const std::string& text, CGPoint translation);
    // Drags the list (the scroll view around the text when it is laid out but out of sight, else
    // the largest one in sight that scrolls up and down) a page at a time, towards its end and
    // then back towards its start, until the text shows; waiting until idle after each drag, so
    // a page that loads at the end counts. Fails when neither end brings it.
    StepResult scrollTo(const std::string& text);
    // Taps the dimmed backdrop of the popup or sheet in front, where the popup does not cover
    // it (it closes those that close so).
    StepResult tapBackdrop();
    // Goes back as the desktop's Escape key does (desktop_commands::goBack): a popup that a tap
    // on its backdrop closes is closed so, else the top screen of the navigation stack in front
    // goes back a step of its own (a web page's history) or is popped. Fails when there is
    // nothing to go back from.
    StepResult back();
    // Any other action as a step: waits until idle, runs it, and ends as every step does.
    StepResult act(const std::string& step, const std::function<StepResult()>& action);
    // A picture of the window now, named after `what`, as a step of its own.
    StepResult snapshot(const std::string& what);

    // The texts a person sees in the key window: labels, button titles and what text fields
    // show (their text, dots for a secure entry, else their placeholder), in the order of the
    // view tree, without repeats.
    std::vector<std::string> visibleTexts() const;
    bool shows(const std::string& text) const;
    // Whether the text is on screen, or was at some moment of the last step from the moment it
    // acted (or of a wait since): a toast that came and went counts.
    bool saw(const std::string& text) const;
    // "shows: a | b | c", for failure messages.
    std::string describe() const;
    // saw(text), or, while a web page is on screen, whether the page comes to show it within
    // kPageWaitSeconds of real time: a page runs on its own time (its timers, its requests),
    // which the app's clock does not move. The app's clock stands still meanwhile.
    bool waitToSee(const std::string& text);
    static constexpr double kPageWaitSeconds = 10;

    // Where things are, in window points, for steps taken another way (a desktop window's
    // mouse): the frontmost view showing the text; the field found as type() finds it.
    std::optional<CGRect> frameOf(const std::string& text) const;
    std::optional<CGRect> fieldFrame(const std::string& placeholderOrLabel) const;

    // The PNG files written so far, in order.
    const std::vector<std::filesystem::path>& pictures() const { return pictures_; }

private:
    std::shared_ptr<UIWindow> window() const;
    // The view's bounds in window points; nullopt without a view or a window.
    std::optional<CGRect> frameInWindow(const std::shared_ptr<UIView>& view) const;
    // Waits as waitUntilIdle() does, calling `beforeTimeMoves` each time only the clock (or an
    // answer from another thread) can take the app further.
    StepResult waitUntilIdle(const std::function<void()>& beforeTimeMoves);
    // Lets `seconds` of the app's clock pass as waitFor() describes, ending idle.
    StepResult letTimePass(double seconds);
    // type() into a web page's field: retried until the field shows the typing.
    StepResult typeIntoPage(const std::string& text, const std::string& placeholder);
    // A web page's field tapped and edited (`edit`: false when nothing took the keys), retried
    // until what the field shows is `done`; else the step fails saying the field did not
    // `outcome`.
    StepResult editPageField(const std::string& placeholder, const std::string& outcome,
                             const std::function<bool()>& edit, const std::function<bool(const std::string&)>& done);
    // Waits until idle and takes the step's picture: when its result first shows, else at idle.
    StepResult finish(const std::string& step);
    // Whether only timers keep the app busy (no real work under way) and it shows a text it did
    // not show before the step.
    bool resultShows() const;
    StepResult missing(const std::string& what, const std::string& text) const;
    // The view drawn into the kept bitmap, as graphics::renderView would draw it.
    BitmapContext& drawOnCanvas(const UIView& shown);
    // A tap at the centre of the view, unless something else covers that point.
    StepResult tapOn(const std::shared_ptr<UIView>& target, const std::string& what);
    StepResult focus(const std::shared_ptr<class UITextField>& field, const std::string& placeholderOrLabel);
    // A step on the field found as type() finds it, focused first as a tap would: `step` and
    // the placeholder name it; `edit` does the rest.
    StepResult inField(const std::string& step, const std::string& placeholderOrLabel,
                       const std::function<StepResult(class UITextField&)>& edit);
    std::shared_ptr<class UITextField> field(const std::string& placeholderOrLabel) const;
    std::shared_ptr<UIView> viewShowing(const std::string& text) const;
    std::shared_ptr<class UIScrollView> listFor(const std::string& text) const;

    std::filesystem::path folder_;
    BusyProbe busy_;
    double idleLimit_ = 30;
    double virtualStep_ = 60;
    double personTime_ = 1;
    bool takesPictures_ = true;
    bool fastPictures_ = false;
    // The bitmap pictures are drawn into, kept from one to the next: a full screen is ten
    // megabytes, and fresh memory for every picture was much of a journey's time.
    std::unique_ptr<BitmapContext> canvas_;
    std::function<void()> afterEachStep_;
    std::vector<std::filesystem::path> pictures_;
    std::vector<std::string> seen_; // since the last step acted
    std::vector<std::string> textsBefore_; // what the step's screen showed before it acted
};
