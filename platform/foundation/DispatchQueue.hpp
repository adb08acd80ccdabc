#pragma once
// Dispatch queues.
//
// - DispatchQueue::main(): serial, on the main run loop. async() always runs on a later turn of
//   the loop, even when called on the main thread.
// - DispatchQueue::global(): concurrent, on a small pool of threads created at first use.
// - makeSerial(label) / makeConcurrent(label): private queues on the same pool. A serial queue
//   runs one block at a time in order; a concurrent queue runs blocks side by side, except
//   barrier blocks, which wait for the blocks before them, run alone, and then let later ones go.
//
// asyncAfter() schedules on the main run loop's clock (common mode) and, when due, dispatches to
// the queue, so delayed work follows the virtual clock in tests.
//
// For tests the pool can be made manual: setManualGlobalExecutionForTesting(true) keeps every
// job meant for the pool (global work and the blocks of private queues) in a list that the test
// runs on its own thread, all in order (runPendingGlobalWorkForTesting) or one chosen job at a
// time (runGlobalWorkForTesting(index)). A private queue only hands the pool blocks that may
// start, so a serial queue shows one job at a time and a barrier appears once the blocks before
// it are done.
#include "platform/foundation/Clock.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

// Quality of service: accepted for the sake of the callers and ignored; there is one pool.
enum class DispatchQoS { background, utility, defaultQoS, userInitiated, userInteractive, unspecified };

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    using Block = std::function<void()>;

    static DispatchQueue& main();
    static DispatchQueue& global(DispatchQoS qos = DispatchQoS::defaultQoS);
    static std::shared_ptr<DispatchQueue> makeSerial(std::string label);
    static std::shared_ptr<DispatchQueue> makeConcurrent(std::string label);

    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;
    ~DispatchQueue();

    const std::string& label() const { return label_; }

    // Runs the block later on this queue. `barrier` only means something on a private
    // concurrent queue (a serial queue is exclusive anyway; the global queue ignores it).
    void async(Block block, bool barrier = false);
    void asyncBarrier(Block block) { async(std::move(block), true); }
    // Runs the block on this queue once `seconds` have passed on the main run loop's clock.
    void asyncAfter(TimeInterval seconds, Block block);

    // Runs the block on this queue, waits for it and returns its value. On a private queue it
    // waits for the blocks before it (for a barrier on a concurrent queue) and runs on the
    // calling thread; on the global queue it runs at once; on the main queue from another
    // thread it runs on a turn of the main run loop. Calling it on the main queue from the main
    // thread, or on a serial queue from inside that queue, would wait for itself forever: that
    // is logged and the block runs in place.
    template <class F>
    auto sync(F&& block) -> std::remove_cvref_t<std::invoke_result_t<F&>>;

    // Test switch: see the top of this file. Turning it off hands waiting jobs to the threads.
    // resetProcessState() turns it off and drops jobs still waiting.
    static void setManualGlobalExecutionForTesting(bool manual);
    static bool isManualGlobalExecutionForTesting();
    // Jobs waiting for the pool, oldest first.
    static std::size_t pendingGlobalWorkForTesting();
    // Runs waiting jobs on the calling thread, oldest first, including jobs they queue, until
    // none is left. Returns how many ran.
    static std::size_t runPendingGlobalWorkForTesting();
    // Runs the waiting job at `index` (0 = oldest) on the calling thread; false if none.
    static bool runGlobalWorkForTesting(std::size_t index);

private:
    enum class Kind { main, global, serial, concurrent };
    struct State;
    struct Private {
        explicit Private() = default;
    };

public:
    DispatchQueue(Private, Kind kind, std::string label);

private:
    void syncBlock(const Block& block);

    const Kind kind_;
    const std::string label_;
    std::unique_ptr<State> state_; // private queues only
};

template <class F>
auto DispatchQueue::sync(F&& block) -> std::remove_cvref_t<std::invoke_result_t<F&>>
{
    using Result = std::remove_cvref_t<std::invoke_result_t<F&>>;
    if constexpr (std::is_void_v<Result>) {
        syncBlock([&] { block(); });
    } else {
        std::optional<Result> result;
        syncBlock([&] { result.emplace(block()); });
        return std::move(*result);
    }
}
