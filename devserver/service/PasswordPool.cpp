#include "devserver/service/PasswordPool.hpp"

#include "devserver/service/NetworkBounds.hpp"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace devserver {

namespace {

std::size_t workerCount()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, PasswordPool::kMostWorkers);
}

// The network whose turn a client's work waits for: the widest the address lies in.
std::string networkOf(const std::string& client)
{
    const auto networks = networksOf(client);
    return networks.empty() ? client : networks.back().key;
}

// The calling thread's nice value raised by `by` (its priority lowered; a thread may always lower
// its own). A thread whose value cannot be read or set keeps it: its work is no less right.
void lowerThisThread(int by)
{
    const auto thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0) {
        ::setpriority(PRIO_PROCESS, thread, nice + by);
    }
}

} // namespace

PasswordPool::~PasswordPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

bool PasswordPool::run(const std::string& client, const std::function<void()>& work)
{
    Job job(work);
    const std::string network = networkOf(client);
    std::unique_lock lock(mutex_);
    if (count_ >= kMostWaiting) {
        return false;
    }
    if (workers_.empty()) {
        for (std::size_t i = workerCount(); i > 0; --i) {
            workers_.emplace_back([this] { serve(); });
        }
    }
    ++count_;
    auto& queue = waiting_[network];
    if (queue.empty()) {
        turns_.push_back(network);
    }
    queue.push_back(&job);
    ready_.notify_one();
    job.finished.wait(lock, [&job] { return job.done; });
    return true;
}

void PasswordPool::setBeforeWorkForTesting(std::function<void()> hook)
{
    std::lock_guard lock(mutex_);
    beforeWork_ = std::move(hook);
}

void PasswordPool::serve()
{
    lowerThisThread(kWorkerNiceness);
    std::unique_lock lock(mutex_);
    while (true) {
        ready_.wait(lock, [this] { return stopping_ || !turns_.empty(); });
        if (turns_.empty()) {
            return; // stopping, and nothing waits
        }
        const std::string network = turns_.front();
        turns_.pop_front();
        auto queue = waiting_.find(network);
        Job* job = queue->second.front();
        queue->second.pop_front();
        if (queue->second.empty()) {
            waiting_.erase(queue);
        } else {
            turns_.push_back(network);
        }
        const auto hook = beforeWork_;
        lock.unlock();
        if (hook) {
            hook();
        }
        (*job->work)();
        lock.lock();
        job->done = true;
        --count_;
        job->finished.notify_one();
    }
}

} // namespace devserver
