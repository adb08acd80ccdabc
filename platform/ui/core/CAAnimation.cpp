#include "platform/ui/core/CAAnimation.hpp"

#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/core/CALayer.hpp"

#include <cmath>

namespace {

// Animations added without a key are kept under a name no caller can give: a control character
// and a serial number.
const std::string kAnonymousPrefix = "\x01";
int anonymousSerial = 0;

bool isAnonymous(const std::string& key)
{
    return key.rfind(kAnonymousPrefix, 0) == 0;
}

void tellStoppedLater(const std::shared_ptr<CAAnimation>& animation)
{
    if (animation->delegate) {
        RunLoop::main().perform([animation] {
            if (animation->delegate) {
                animation->delegate->animationDidStop(*animation, false);
            }
        });
    }
}

} // namespace

void CAAnimation::reportRemoved(const std::shared_ptr<CAAnimation>& animation)
{
    // Told once: an animation kept after it finished has already been reported.
    if (!animation->stopReported_) {
        animation->stopReported_ = true;
        tellStoppedLater(animation);
    }
}

TimeInterval CAAnimation::activeDuration() const
{
    if (std::isinf(repeatCount)) {
        return std::numeric_limits<TimeInterval>::infinity();
    }
    TimeInterval once = duration > 0 ? duration : defaultDuration;
    TimeInterval total = once * std::max<TimeInterval>(1, repeatCount);
    return autoreverses ? total * 2 : total;
}

// ---- CALayer's animation members ----

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key)
{
    if (!animation) {
        return;
    }
    std::string slot = key.empty() ? kAnonymousPrefix + std::to_string(++anonymousSerial) : key;
    if (auto old = animations_.find(slot); old != animations_.end()) {
        auto replaced = old->second;
        animations_.erase(old);
        if (replaced != animation) {
            CAAnimation::reportRemoved(replaced);
        }
    }
    animations_[slot] = animation;
    animation->stopReported_ = false;
    if (animation->delegate) {
        RunLoop::main().perform([animation] {
            if (animation->delegate) {
                animation->delegate->animationDidStart(*animation);
            }
        });
    }

    TimeInterval active = animation->activeDuration();
    if (std::isinf(active)) {
        return; // runs until removed
    }
    // When its time is up: gone from the layer (if it is still the one under its key and is
    // removed on completion), and its delegate told.
    auto expire = [weakLayer = weakOf(this), weakAnimation = std::weak_ptr(animation), slot](Timer&) {
        auto layer = weakLayer.lock();
        auto finished = weakAnimation.lock();
        if (!layer || !finished) {
            return;
        }
        auto it = layer->animations_.find(slot);
        if (it == layer->animations_.end() || it->second != finished) {
            return; // removed or replaced meanwhile: its delegate was told then
        }
        if (finished->isRemovedOnCompletion) {
            layer->animations_.erase(it);
        }
        finished->stopReported_ = true;
        if (finished->delegate) {
            finished->delegate->animationDidStop(*finished, true);
        }
    };
    RunLoop::main().add(Timer::make(active, false, expire), RunLoopMode::common);
}

void CALayer::removeAnimation(const std::string& key)
{
    auto it = animations_.find(key);
    if (it == animations_.end()) {
        return;
    }
    auto removed = it->second;
    animations_.erase(it);
    CAAnimation::reportRemoved(removed);
}

void CALayer::removeAllAnimations()
{
    auto all = std::move(animations_);
    animations_.clear();
    for (const auto& [key, animation] : all) {
        CAAnimation::reportRemoved(animation);
    }
}

std::shared_ptr<CAAnimation> CALayer::animation(const std::string& key) const
{
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : it->second;
}

std::vector<std::string> CALayer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const auto& [key, animation] : animations_) {
        if (!isAnonymous(key)) {
            keys.push_back(key);
        }
    }
    return keys;
}
