/*
 * Keeps one atomic count of leased bytes, which the budget and its leases share through a
 * shared_ptr. State::take adds to it, for a new lease as for a grown one; a lease subtracts its
 * bytes when it is destroyed or assigned over, and a move hands them on.
 */
#include "devserver/http/BodyBudget.hpp"

#include <atomic>
#include <utility>

namespace devserver {

struct BodyBudget::State {
    explicit State(std::size_t limit) : limit(limit) {}

    // Takes the bytes when they fit under the limit; never lets a sum wrap around.
    bool take(std::size_t bytes)
    {
        std::size_t now = held.load();
        do {
            // held stays within limit, so the subtraction cannot wrap: with limit 100 and 90 held,
            // 11 is refused. A failed exchange reloads now, and the test runs again.
            if (bytes > limit - now) return false;
        } while (!held.compare_exchange_weak(now, now + bytes));
        return true;
    }

    const std::size_t limit;
    std::atomic<std::size_t> held{0};
};

BodyBudget::BodyBudget(std::size_t limit) : state_(std::make_shared<State>(limit)) {}

std::optional<BodyBudget::Lease> BodyBudget::take(std::size_t bytes)
{
    if (!state_->take(bytes)) return std::nullopt;
    Lease lease;
    lease.state_ = state_;
    lease.bytes_ = bytes;
    return lease;
}

std::size_t BodyBudget::held() const
{
    return state_->held.load();
}

BodyBudget::Lease::Lease(Lease&& other) noexcept
    : state_(std::move(other.state_)), bytes_(std::exchange(other.bytes_, 0))
{
}

BodyBudget::Lease& BodyBudget::Lease::operator=(Lease&& other) noexcept
{
    if (this != &other) {
        if (state_) state_->held -= bytes_;
        state_ = std::move(other.state_);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

BodyBudget::Lease::~Lease()
{
    if (state_) state_->held -= bytes_;
}

bool BodyBudget::Lease::grow(std::size_t bytes)
{
    if (!state_ || !state_->take(bytes)) return false;
    bytes_ += bytes;
    return true;
}

std::shared_ptr<const std::string> sharedBody(std::string bytes, BodyBudget::Lease lease)
{
    struct Held {
        std::string bytes;
        BodyBudget::Lease lease;
    };
    auto held = std::make_shared<Held>(Held{std::move(bytes), std::move(lease)});
    // Points at the string but owns the whole Held, so the lease goes when the bytes do.
    return std::shared_ptr<const std::string>(held, &held->bytes);
}

} // namespace devserver
