#pragma once
// The touches of one sequence: from the first finger down (with no other finger on the screen)
// until the last one lifts. Touches that have ended stay in the event until the next sequence.
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Object.hpp"

#include <memory>
#include <vector>

class UITouch;
class UIView;

enum class UIEventType { touches };

class UIEvent : public NSObject {
public:
    UIEvent() = default;

    UIEventType type() const { return UIEventType::touches; }
    // When the event last changed, on the current clock.
    TimeInterval timestamp() const { return timestamp_; }
    // Every touch of the sequence, in the order they went down.
    const std::vector<std::shared_ptr<UITouch>>& allTouches() const { return touches_; }
    // The touches that went down on `view`.
    std::vector<std::shared_ptr<UITouch>> touchesFor(const UIView& view) const;
    // Whether a touch of the sequence is still on the screen.
    bool hasActiveTouches() const;

private:
    friend class TouchDispatcher;

    std::vector<std::shared_ptr<UITouch>> touches_;
    TimeInterval timestamp_ = 0;
};
