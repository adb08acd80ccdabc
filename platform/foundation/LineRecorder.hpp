#pragma once
// Collects log lines for tests. Each open capture has its own buffer and sees the lines written
// from its opening on; the loggers keep one recorder each.
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

template <class Line>
class LineRecorder {
public:
    using Buffer = std::vector<Line>;

    std::shared_ptr<Buffer> open()
    {
        std::lock_guard lock(mutex_);
        return open_.emplace_back(std::make_shared<Buffer>());
    }

    void close(const std::shared_ptr<Buffer>& buffer)
    {
        std::lock_guard lock(mutex_);
        std::erase(open_, buffer);
    }

    void record(const Line& line)
    {
        std::lock_guard lock(mutex_);
        for (auto& buffer : open_) {
            buffer->push_back(line);
        }
    }

    std::vector<Line> lines(const std::shared_ptr<Buffer>& buffer) const
    {
        std::lock_guard lock(mutex_);
        return *buffer;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Buffer>> open_;
};
