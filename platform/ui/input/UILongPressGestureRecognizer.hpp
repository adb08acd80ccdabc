#pragma once
// Recognises a press held for minimumPressDuration seconds (on the current clock) by
// numberOfTouchesRequired fingers that stay within allowableMovement points of where they went
// down. Continuous: began when the time is up, changed as the fingers move, ended when they
// lift (cancelled if the system takes the touches); lifting or moving too far before the time
// is up fails it.
#include "platform/foundation/Clock.hpp"
#include "platform/ui/input/UIGestureRecognizer.hpp"

#include <memory>
#include <utility>
#include <vector>

class Timer;

class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    ~UILongPressGestureRecognizer() override;

    TimeInterval minimumPressDuration = 0.5;
    CGFloat allowableMovement = 10;
    int numberOfTouchesRequired = 1;

protected:
    void touchesBegan(const UITouches& touches, const UIEvent& event) override;
    void touchesMoved(const UITouches& touches, const UIEvent& event) override;
    void touchesEnded(const UITouches& touches, const UIEvent& event) override;
    void touchesCancelled(const UITouches& touches, const UIEvent& event) override;
    void reset() override;

private:
    void stopTimer();

    std::vector<std::pair<const UITouch*, CGPoint>> starts_;
    std::shared_ptr<Timer> timer_;
};
