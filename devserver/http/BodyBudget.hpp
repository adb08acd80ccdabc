#pragma once
// The bytes of request bodies the server peer holds at once, against one limit. A body's bytes
// are taken from the budget before they are read (a lease), and given back when the last holder
// of the body lets it go: the lease travels with the body (sharedBody), into the request the
// behaviours see, the peer's record of requests and any copy a test keeps. Leases may outlive
// the budget they came from. Thread-safe.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace devserver {

class BodyBudget {
    struct State;

public:
    explicit BodyBudget(std::size_t limit);

    class Lease {
    public:
        Lease() = default; // holds nothing
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease(); // gives the bytes back

        // Takes `bytes` more from the budget; false, with nothing taken, when that would pass
        // its limit (or the lease holds nothing to grow).
        bool grow(std::size_t bytes);
        std::size_t bytes() const { return bytes_; }

    private:
        friend class BodyBudget;
        std::shared_ptr<State> state_;
        std::size_t bytes_ = 0;
    };

    // A lease of `bytes`, or nullopt when they would pass the limit.
    std::optional<Lease> take(std::size_t bytes);
    // The bytes all leases hold now.
    std::size_t held() const;

private:
    std::shared_ptr<State> state_;
};

// The bytes, moved (not copied) into one shared, unchangeable body that keeps the lease until
// its last holder lets go.
std::shared_ptr<const std::string> sharedBody(std::string bytes, BodyBudget::Lease lease);

} // namespace devserver
