#pragma once
// Layer animations: descriptions of how a layer property moves over time, added to a layer
// under a key (CALayer::addAnimation). They never change the layer's model values; a second
// animation added under the same key replaces the first; an animation that is removed on
// completion (the default) leaves the layer once its time has passed on the current clock.
//
//     auto pulse = make<CAKeyframeAnimation>("transform.scale");
//     pulse->values = {1.0, 1.2, 1.0};
//     pulse->keyTimes = {0, 0.5, 1};
//     pulse->duration = 0.6;
//     button->layer()->addAnimation(pulse, "pulse");
//
// Values are numbers (opacity, scale, rotation, a single coordinate).
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Object.hpp"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAAnimation;

// The platform's names of the standard timing curves.
namespace CAMediaTimingFunctionName {
inline constexpr const char* linear = "linear";
inline constexpr const char* easeIn = "easeIn";
inline constexpr const char* easeOut = "easeOut";
inline constexpr const char* easeInEaseOut = "easeInEaseOut";
inline constexpr const char* default_ = "default";
} // namespace CAMediaTimingFunctionName

// What an animation leaves on screen outside its active time.
namespace CAMediaTimingFillMode {
inline constexpr const char* removed = "removed";
inline constexpr const char* forwards = "forwards";
inline constexpr const char* backwards = "backwards";
inline constexpr const char* both = "both";
} // namespace CAMediaTimingFillMode

// How a keyframe animation moves between its values.
namespace CAAnimationCalculationMode {
inline constexpr const char* linear = "linear";
inline constexpr const char* discrete = "discrete";
inline constexpr const char* paced = "paced";
inline constexpr const char* cubic = "cubic";
inline constexpr const char* cubicPaced = "cubicPaced";
} // namespace CAAnimationCalculationMode

// A timing curve, known by its name.
struct CAMediaTimingFunction {
    std::string name = CAMediaTimingFunctionName::default_;
    CAMediaTimingFunction() = default;
    explicit CAMediaTimingFunction(std::string name) : name(std::move(name)) {}
    bool operator==(const CAMediaTimingFunction&) const = default;
};

// Told when an animation starts (on the next pass of the run loop after it was added) and when
// it stops: finished = true when its time ran out, false when it was removed or replaced.
// Held strongly by the animation, as on the platform.
class CAAnimationDelegate {
public:
    virtual ~CAAnimationDelegate() = default;
    virtual void animationDidStart(CAAnimation&) {}
    virtual void animationDidStop(CAAnimation&, bool /*finished*/) {}
};

class CAAnimation : public NSObject {
public:
    // Repeats forever.
    static constexpr float infiniteRepeat = std::numeric_limits<float>::infinity();
    // The duration used when `duration` is 0.
    static constexpr TimeInterval defaultDuration = 0.25;

    CAAnimation() = default;

    TimeInterval duration = 0;
    float repeatCount = 0;
    bool autoreverses = false;
    bool isRemovedOnCompletion = true;
    std::string fillMode = CAMediaTimingFillMode::removed;
    CAMediaTimingFunction timingFunction;
    std::shared_ptr<CAAnimationDelegate> delegate;

    // How long it runs in all: the duration (or the default), times the repeats, doubled when it
    // autoreverses; infinite when it repeats forever.
    TimeInterval activeDuration() const;

private:
    friend class CALayer;
    // Tells the delegate of an animation taken off a layer before its end, once.
    static void reportRemoved(const std::shared_ptr<CAAnimation>& animation);
    bool stopReported_ = false; // the delegate has heard animationDidStop
};

// An animation of one property of the layer, named by its key path ("opacity",
// "transform.scale", "position.y").
class CAPropertyAnimation : public CAAnimation {
public:
    explicit CAPropertyAnimation(std::string keyPath = {}) : keyPath(std::move(keyPath)) {}

    std::string keyPath;
    bool isAdditive = false;
    bool isCumulative = false;
};

// From one value to another (fromValue and toValue; byValue: relative).
class CABasicAnimation : public CAPropertyAnimation {
public:
    using CAPropertyAnimation::CAPropertyAnimation;

    std::optional<double> fromValue;
    std::optional<double> toValue;
    std::optional<double> byValue;
};

// Through a list of values, at the given fractions of the duration (keyTimes, 0 to 1).
class CAKeyframeAnimation : public CAPropertyAnimation {
public:
    using CAPropertyAnimation::CAPropertyAnimation;

    std::vector<double> values;
    std::vector<double> keyTimes;
    std::vector<CAMediaTimingFunction> timingFunctions;
    std::string calculationMode = CAAnimationCalculationMode::linear;
};
