/*
 * Keeps one process-wide atomic tally per kind, so changes from several threads are not lost.
 */
#include "platform/foundation/LiveObjects.hpp"

#include <atomic>

namespace {

// Indexed by LiveKind's values: a fifth kind needs a fifth slot.
std::atomic<std::int64_t> counts[4];

} // namespace

std::int64_t live_objects::count(LiveKind kind)
{
    return counts[static_cast<int>(kind)].load(std::memory_order_relaxed);
}

void live_objects::change(LiveKind kind, int by) noexcept
{
    counts[static_cast<int>(kind)].fetch_add(by, std::memory_order_relaxed);
}
