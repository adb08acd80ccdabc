#include "platform/foundation/DispatchQueue.hpp"

#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/Thread.hpp"
#include "platform/foundation/Timer.hpp"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace {

using Job = std::function<void()>;

constexpr std::size_t kPoolThreads = 4;

// The threads behind the global queue and the private queues. Threads start at the first job
// that is not kept for manual execution.
class ThreadPool {
public:
    static ThreadPool& shared()
    {
        // Never destroyed: its threads may still be running while the process exits.
        static ThreadPool* pool = new ThreadPool;
        return *pool;
    }

    void submit(Job job)
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!manual_) {
            startThreadsLocked();
            ready_.notify_one();
        }
    }

    void setManual(bool manual)
    {
        std::lock_guard lock(mutex_);
        manual_ = manual;
        if (!manual_ && !jobs_.empty()) {
            startThreadsLocked();
            ready_.notify_all();
        }
    }

    bool isManual() const
    {
        std::lock_guard lock(mutex_);
        return manual_;
    }

    std::size_t pendingCount() const
    {
        std::lock_guard lock(mutex_);
        return jobs_.size();
    }

    // Runs the waiting job at `index` on the calling thread.
    bool runAt(std::size_t index)
    {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (index >= jobs_.size()) {
                return false;
            }
            auto at = jobs_.begin() + static_cast<std::ptrdiff_t>(index);
            job = std::move(*at);
            jobs_.erase(at);
        }
        job();
        return true;
    }

private:
    ThreadPool()
    {
        // A test starts with real threads and no jobs left over from the test before.
        onResetProcessState([this] { forget(); });
    }

    void forget()
    {
        std::deque<Job> dropped; // destroyed after the lock is released
        std::lock_guard lock(mutex_);
        manual_ = false;
        dropped.swap(jobs_);
    }

    void startThreadsLocked()
    {
        while (threads_ < kPoolThreads) {
            std::thread([this] { work(); }).detach();
            ++threads_;
        }
    }

    void work()
    {
        ::pthread_setname_np(::pthread_self(), "vorlix-pool");
        while (true) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return !manual_ && !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    bool manual_ = false;
    std::size_t threads_ = 0;
};

void submitAll(std::vector<Job>& jobs)
{
    for (Job& job : jobs) {
        ThreadPool::shared().submit(std::move(job));
    }
}

// The queues the calling thread is running a block of, innermost first: a sync onto one of them
// would wait for itself.
struct Frame {
    const DispatchQueue* queue;
    const Frame* outer;
};
thread_local const Frame* tInnermost = nullptr;

class InsideQueue {
public:
    explicit InsideQueue(const DispatchQueue* queue) : frame_{queue, tInnermost} { tInnermost = &frame_; }
    ~InsideQueue() { tInnermost = frame_.outer; }
    InsideQueue(const InsideQueue&) = delete;
    InsideQueue& operator=(const InsideQueue&) = delete;

private:
    Frame frame_;
};

bool isInside(const DispatchQueue* queue)
{
    for (const Frame* frame = tInnermost; frame; frame = frame->outer) {
        if (frame->queue == queue) {
            return true;
        }
    }
    return false;
}

} // namespace

// The order keeper of a private queue. Only blocks that may start are handed to the pool: on a
// serial queue one at a time; on a concurrent queue every block up to the next barrier, and the
// barrier once nothing else is running.
struct DispatchQueue::State {
    struct SyncTicket {
        bool started = false;
        bool exclusive = false;
    };
    struct Item {
        Block block;
        bool barrier = false;
        SyncTicket* ticket = nullptr; // a sync caller waiting to run its block itself
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Item> items;
    std::size_t running = 0;
    bool exclusiveRunning = false;

    // Starts what may start now; returns the pool jobs to submit once the lock is released.
    std::vector<Job> startReadyLocked(DispatchQueue& queue)
    {
        std::vector<Job> jobs;
        bool startedSync = false;
        while (!items.empty() && !exclusiveRunning) {
            Item& head = items.front();
            const bool exclusive = queue.kind_ == Kind::serial || head.barrier;
            if (exclusive && running > 0) {
                break;
            }
            ++running;
            exclusiveRunning = exclusive;
            if (head.ticket) {
                head.ticket->started = true;
                head.ticket->exclusive = exclusive;
                startedSync = true;
            } else {
                jobs.push_back([self = queue.shared_from_this(), block = std::move(head.block), exclusive] {
                    {
                        InsideQueue inside(self.get());
                        block();
                    }
                    self->state_->finished(*self, exclusive);
                });
            }
            items.pop_front();
        }
        if (startedSync) {
            changed.notify_all();
        }
        return jobs;
    }

    void finished(DispatchQueue& queue, bool exclusive)
    {
        std::vector<Job> jobs;
        {
            std::lock_guard lock(mutex);
            --running;
            if (exclusive) {
                exclusiveRunning = false;
            }
            jobs = startReadyLocked(queue);
            // A sync caller helping in manual mode looks again at the pool's list.
            changed.notify_all();
        }
        submitAll(jobs);
    }
};

DispatchQueue::DispatchQueue(Private, Kind kind, std::string label)
    : kind_(kind)
    , label_(std::move(label))
    , state_(kind == Kind::serial || kind == Kind::concurrent ? std::make_unique<State>() : nullptr)
{
}

DispatchQueue::~DispatchQueue() = default;

DispatchQueue& DispatchQueue::main()
{
    // Never destroyed, like the main run loop it feeds.
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<DispatchQueue>(Private{}, Kind::main, "main"));
    return **queue;
}

DispatchQueue& DispatchQueue::global(DispatchQoS)
{
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<DispatchQueue>(Private{}, Kind::global, "global"));
    return **queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeSerial(std::string label)
{
    return std::make_shared<DispatchQueue>(Private{}, Kind::serial, std::move(label));
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeConcurrent(std::string label)
{
    return std::make_shared<DispatchQueue>(Private{}, Kind::concurrent, std::move(label));
}

void DispatchQueue::async(Block block, bool barrier)
{
    if (!block) {
        return;
    }
    switch (kind_) {
    case Kind::main:
        RunLoop::main().perform(std::move(block));
        return;
    case Kind::global:
        ThreadPool::shared().submit([this, block = std::move(block)] {
            InsideQueue inside(this);
            block();
        });
        return;
    case Kind::serial:
    case Kind::concurrent:
        break;
    }
    std::vector<Job> jobs;
    {
        std::lock_guard lock(state_->mutex);
        state_->items.push_back({std::move(block), barrier, nullptr});
        jobs = state_->startReadyLocked(*this);
    }
    submitAll(jobs);
}

void DispatchQueue::asyncAfter(TimeInterval seconds, Block block)
{
    if (!block) {
        return;
    }
    auto timer = Timer::make(seconds, false, [target = shared_from_this(), block = std::move(block)](Timer&) {
        target->async(block);
    });
    RunLoop::main().add(timer, RunLoopMode::common);
}

void DispatchQueue::syncBlock(const Block& block)
{
    switch (kind_) {
    case Kind::main: {
        if (Thread::isMainThread()) {
            NSLog("DispatchQueue.main.sync called on the main thread would wait for itself; running the block in place");
            block();
            return;
        }
        struct Completion {
            std::mutex mutex;
            std::condition_variable done;
            bool finished = false;
            std::exception_ptr error;
        };
        auto completion = std::make_shared<Completion>();
        // The caller waits below, so the block outlives the task.
        RunLoop::main().perform([completion, &block] {
            std::exception_ptr error;
            try {
                block();
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(completion->mutex);
            completion->error = error;
            completion->finished = true;
            completion->done.notify_all();
        });
        std::unique_lock lock(completion->mutex);
        completion->done.wait(lock, [&] { return completion->finished; });
        if (completion->error) {
            std::rethrow_exception(completion->error);
        }
        return;
    }
    case Kind::global: {
        InsideQueue inside(this);
        block();
        return;
    }
    case Kind::serial:
    case Kind::concurrent:
        break;
    }

    if (isInside(this)) {
        // Already running on this queue: on a concurrent queue that is allowed; on a serial
        // queue waiting would never end.
        if (kind_ == Kind::serial) {
            NSLog("DispatchQueue(%@).sync called from inside the same serial queue would wait for itself; running the block in place", label_);
        }
        block();
        return;
    }

    State& state = *state_;
    State::SyncTicket ticket;
    std::unique_lock lock(state.mutex);
    state.items.push_back({nullptr, false, &ticket});
    std::vector<Job> jobs = state.startReadyLocked(*this);
    lock.unlock();
    submitAll(jobs);
    lock.lock();
    ThreadPool& pool = ThreadPool::shared();
    while (!ticket.started) {
        if (pool.isManual()) {
            // Nobody else runs the pool's jobs: run them here, oldest first, until our turn.
            lock.unlock();
            const bool ran = pool.runAt(0);
            lock.lock();
            if (ran) {
                continue;
            }
        }
        state.changed.wait(lock);
    }
    const bool exclusive = ticket.exclusive;
    lock.unlock();

    struct Finish {
        DispatchQueue& queue;
        bool exclusive;
        ~Finish() { queue.state_->finished(queue, exclusive); }
    } finish{*this, exclusive};
    InsideQueue inside(this);
    block();
}

void DispatchQueue::setManualGlobalExecutionForTesting(bool manual)
{
    ThreadPool::shared().setManual(manual);
}

bool DispatchQueue::isManualGlobalExecutionForTesting()
{
    return ThreadPool::shared().isManual();
}

std::size_t DispatchQueue::pendingGlobalWorkForTesting()
{
    return ThreadPool::shared().pendingCount();
}

std::size_t DispatchQueue::runPendingGlobalWorkForTesting()
{
    std::size_t ran = 0;
    while (ThreadPool::shared().runAt(0)) {
        ++ran;
    }
    return ran;
}

bool DispatchQueue::runGlobalWorkForTesting(std::size_t index)
{
    return ThreadPool::shared().runAt(index);
}
