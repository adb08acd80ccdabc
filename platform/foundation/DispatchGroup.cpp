/*
 * Counts outstanding tasks and holds blocks back until the count returns to zero. enter() raises
 * the count, leave() lowers it, and notify() parks its block as a waiter or, at zero, dispatches
 * it directly.
 */
#include "platform/foundation/DispatchGroup.hpp"

#include "platform/foundation/SystemLog.hpp"

#include <mutex>
#include <utility>
#include <vector>

struct DispatchGroup::State {
    struct Waiter {
        std::shared_ptr<DispatchQueue> queue;
        std::function<void()> block;
    };

    std::mutex mutex;
    std::size_t entered = 0;
    std::vector<Waiter> waiters;
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter() const
{
    std::lock_guard lock(state_->mutex);
    ++state_->entered;
}

void DispatchGroup::leave() const
{
    std::vector<State::Waiter> due;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->entered == 0) {
            // Counting below zero would make a later notify fire early: refuse it.
            NSLog("DispatchGroup.leave() without a matching enter(); ignored");
            return;
        }
        if (--state_->entered == 0) {
            // Swapping under the lock gives each waiter to exactly one leave(); dispatching
            // follows once the lock is released.
            due.swap(state_->waiters);
        }
    }
    for (auto& waiter : due) {
        waiter.queue->async(std::move(waiter.block));
    }
}

void DispatchGroup::notify(DispatchQueue& queue, std::function<void()> block) const
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->entered > 0) {
            // The waiter shares ownership of the queue, keeping a private one alive until the
            // block is dispatched.
            state_->waiters.push_back({queue.shared_from_this(), std::move(block)});
            return;
        }
    }
    queue.async(std::move(block));
}
