#pragma once
// Waits for a set of tasks: enter() before each, leave() when each is done, and notify() runs a
// block on a queue once the last one has left, whatever the order and whichever thread the
// leaves come from. With nothing entered the block is dispatched at once (still
// asynchronously). A group is a handle: copies share the same count, so completions capture
// the group by value.
#include "platform/foundation/DispatchQueue.hpp"

#include <functional>
#include <memory>

class DispatchGroup {
public:
    DispatchGroup();

    void enter() const;
    // A leave() without a matching enter() is logged and ignored.
    void leave() const;
    // Dispatches `block` to `queue` once, after the last leave().
    void notify(DispatchQueue& queue, std::function<void()> block) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
