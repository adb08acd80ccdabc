#include "app/extensions/UIButtonState.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/DispatchSourceTimer.hpp"

#include <optional>
#include <string>

namespace {

// The key of the button's running countdown (an associated object).
const char kCountdownKey = 0;

// One running countdown; touched on the main thread only, apart from the timer handler's copy
// of the pointer.
struct Countdown {
    std::shared_ptr<UIButton> button;
    std::optional<std::string> savedTitle;
    int remainingCount = 0;
    std::shared_ptr<DispatchSourceTimer> timer;
    bool ended = false;

    // Stops the ticks and lets go of the button; a tick already posted to main does nothing.
    void end()
    {
        ended = true;
        if (timer) {
            timer->cancel();
            timer.reset();
        }
        if (button) {
            button->setAssociatedObject(&kCountdownKey, nullptr);
            button.reset();
        }
    }
};

void tick(Countdown& countdown)
{
    if (countdown.ended) {
        return;
    }
    const int remaining = countdown.remainingCount - 1;
    UIButton& button = *countdown.button;
    button.setTitle(std::to_string(remaining) + "s", UIControlState::normal);
    if (remaining <= 0) {
        button.setTitle(countdown.savedTitle, UIControlState::normal);
    }
    countdown.remainingCount = remaining;
    if (remaining <= 0) {
        button.setEnabled(true);
        countdown.end();
    }
}

} // namespace

void setVisableState(UIButton& button, bool visable)
{
    button.setEnabled(visable);
    button.setAlpha(visable ? 1.0 : 0.8);
}

void countDown(UIButton& button, int count)
{
    std::optional<std::string> savedTitle = button.title(UIControlState::normal);
    if (auto running = std::static_pointer_cast<Countdown>(button.associatedObject(&kCountdownKey))) {
        savedTitle = running->savedTitle; // the title from before any countdown, not "42s"
        running->end();
    }
    button.setEnabled(false);

    auto countdown = std::make_shared<Countdown>();
    countdown->button = sharedOf(&button);
    countdown->savedTitle = savedTitle;
    countdown->remainingCount = count;
    countdown->timer = DispatchSource::makeTimerSource(DispatchQueue::global());
    countdown->timer->schedule(0, 1);
    countdown->timer->setEventHandler([countdown] {
        DispatchQueue::main().async([countdown] { tick(*countdown); });
    });
    button.setAssociatedObject(&kCountdownKey, countdown);
    countdown->timer->resume();
}
