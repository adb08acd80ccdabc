#pragma once
// Recognises taps: numberOfTapsRequired taps of numberOfTouchesRequired fingers, each finger
// lifting within allowableMovement points of where it went down, and each tap of a multi-tap
// starting within maximumTapInterval seconds of the last one (on the current clock) and near
// the first. Discrete: it goes straight from possible to recognized (ended).
#include "platform/foundation/Clock.hpp"
#include "platform/ui/input/UIGestureRecognizer.hpp"

#include <memory>
#include <utility>
#include <vector>

class Timer;

class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    static constexpr CGFloat allowableMovement = 10;
    static constexpr TimeInterval maximumTapInterval = 0.35;
    // How far from the first tap a later tap of a multi-tap may land.
    static constexpr CGFloat maximumTapDistance = 45;

    using UIGestureRecognizer::UIGestureRecognizer;
    ~UITapGestureRecognizer() override;

    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;

protected:
    void touchesBegan(const UITouches& touches, const UIEvent& event) override;
    void touchesMoved(const UITouches& touches, const UIEvent& event) override;
    void touchesEnded(const UITouches& touches, const UIEvent& event) override;
    void touchesCancelled(const UITouches& touches, const UIEvent& event) override;
    void reset() override;
    bool isAwaitingMoreTouches() const override;

private:
    void stopTimer();

    int taps_ = 0;
    int touchesInTap_ = 0; // the most fingers down at once in the current tap
    CGPoint firstTapLocation_;
    std::vector<std::pair<const UITouch*, CGPoint>> starts_; // where each finger went down
    std::shared_ptr<Timer> nextTapTimer_;
};
