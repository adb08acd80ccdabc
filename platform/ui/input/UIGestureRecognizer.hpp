#pragma once
// Gesture recognisers: objects attached to a view that watch the touches going to it (and to
// its subviews) before the views do, and call their actions when they recognise a gesture.
//
//     auto tap = make<UITapGestureRecognizer>(bindWeak(this, &Screen::close));
//     backgroundView->addGestureRecognizer(tap);
//
// The rules applied when a recogniser leaves the possible state (setState):
// - it waits while a recogniser it requires to fail (require(toFail)) is still undecided in the
//   same gesture, begins once that one fails, and fails if that one recognises;
// - it fails if its delegate's gestureRecognizerShouldBegin answers false, or if its view or the
//   view a touch went down on refuses it (UIView::gestureRecognizerShouldBegin: controls refuse
//   an ancestor's tap);
// - only one recogniser wins the touches of a sequence: when one recognises, the others still
//   undecided fail, and none begins while another is recognising, unless a delegate of either
//   answers true to shouldRecognizeSimultaneouslyWith;
// - on recognition, if cancelsTouchesInView, the views get touchesCancelled for its touches and
//   no more calls for them.
// Actions run on began, changed, ended (recognised) and cancelled. A recogniser returns to the
// possible state (reset()) after its gesture, on the next pass of the run loop or at the next
// touch-down, whichever comes first.
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIResponder.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIEvent;
class UITouch;
class UIView;

enum class UIGestureRecognizerState {
    possible,
    began,
    changed,
    ended,
    cancelled,
    failed,
    recognized = ended, // the name discrete gestures (taps) use
};

class UIGestureRecognizer;

// A recogniser's delegate, held weakly. Every answer is optional: std::nullopt stands for a
// delegate that does not answer the question, which leaves the default (begin: yes;
// simultaneous: no; receive the touch: yes).
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer& gestureRecognizer);
    virtual std::optional<bool> shouldRecognizeSimultaneouslyWith(UIGestureRecognizer& gestureRecognizer,
                                                                  UIGestureRecognizer& other);
    virtual std::optional<bool> shouldReceive(UIGestureRecognizer& gestureRecognizer, const UITouch& touch);
};

class UIGestureRecognizer : public NSObject {
public:
    using Action = std::function<void(UIGestureRecognizer&)>;

    UIGestureRecognizer() = default;
    // With a first action (the platform's init(target:action:)).
    explicit UIGestureRecognizer(Action action);
    ~UIGestureRecognizer() override;

    void addTarget(Action action);
    void removeAllTargets();

    UIGestureRecognizerState state() const { return state_; }
    // The view it is attached to (held weakly), or nullptr.
    std::shared_ptr<UIView> view() const { return view_.lock(); }

    bool isEnabled() const { return enabled_; }
    // Disabling a recogniser in the middle of a gesture cancels it (or fails it if undecided).
    void setEnabled(bool enabled);

    // When it recognises, the views stop receiving its touches (they get touchesCancelled).
    bool cancelsTouchesInView = true;
    std::string name;

    // This recogniser waits until `toFail` fails, and fails if `toFail` recognises. Works
    // across views; `toFail` is held weakly.
    void require(const std::shared_ptr<UIGestureRecognizer>& toFail);

    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIGestureRecognizerDelegate>& delegate) { delegate_ = delegate; }

    // The centroid of its touches still down (else of its last touches), in `view`'s
    // coordinates (nullptr: the root view's).
    virtual CGPoint locationIn(const UIView* view) const;
    // How many of its touches are still down.
    std::size_t numberOfTouches() const;

protected:
    // Moves the gesture on. Subclasses call it from their touch handlers and timers; the base
    // applies the rules above, so a request to begin may leave the state possible (waiting) or
    // end in failed.
    void setState(UIGestureRecognizerState state);

    virtual void touchesBegan(const UITouches& touches, const UIEvent& event);
    virtual void touchesMoved(const UITouches& touches, const UIEvent& event);
    virtual void touchesEnded(const UITouches& touches, const UIEvent& event);
    virtual void touchesCancelled(const UITouches& touches, const UIEvent& event);

    // Back to possible after a gesture: subclasses forget their tracking here.
    virtual void reset();

    // True between two touch sequences of one gesture (after the first tap of a double tap),
    // so that the end of the sequence does not fail it.
    virtual bool isAwaitingMoreTouches() const { return false; }

    // The touches it receives, oldest first (ended ones included until the reset).
    const std::vector<std::shared_ptr<UITouch>>& trackedTouches() const { return touches_; }

private:
    friend class TouchDispatcher;
    friend class UIView;

    enum class Requirements { satisfied, undecided, recognized };

    bool isFinished() const;
    bool isDeliverable() const;
    bool hasActiveTouches() const;
    void attemptRecognition(UIGestureRecognizerState target);
    void enter(UIGestureRecognizerState state);
    bool shouldBegin();
    Requirements requirements() const;
    bool preventedByPeer();
    bool canRecognizeWith(UIGestureRecognizer& other);
    std::vector<std::shared_ptr<UIGestureRecognizer>> peers() const;
    void cancelTouchesInViews();
    void scheduleReset();
    void resetIfFinished();
    void resetNow();
    // The gesture is over for this recogniser: fail it if undecided, cancel it if running.
    void abandon();
    // Called by the dispatcher when the last touch of a sequence it took part in has lifted.
    void sequenceEnded();

    UIGestureRecognizerState state_ = UIGestureRecognizerState::possible;
    std::weak_ptr<UIView> view_;
    bool enabled_ = true;
    std::vector<Action> targets_;
    std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<UIGestureRecognizer>> requirements_; // must fail first
    std::vector<std::weak_ptr<UIGestureRecognizer>> dependents_;   // wait for this one to fail
    // The gesture in progress: its touches, the event they belong to, and whether it has taken
    // part since its last reset.
    std::vector<std::shared_ptr<UITouch>> touches_;
    std::shared_ptr<UIEvent> event_;
    bool engaged_ = false;
    // A recognition asked for while a required recogniser was undecided.
    std::optional<UIGestureRecognizerState> waitingFor_;
};
