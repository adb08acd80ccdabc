#pragma once
// Collects log lines for tests while at least one capture is open; the loggers keep one each.
#include <mutex>
#include <vector>

template <class Line>
class LineRecorder {
public:
    // The first open capture starts from an empty record.
    void open()
    {
        std::lock_guard lock(mutex_);
        if (open_++ == 0) {
            lines_.clear();
        }
    }

    void close()
    {
        std::lock_guard lock(mutex_);
        --open_;
    }

    void record(Line line)
    {
        std::lock_guard lock(mutex_);
        if (open_ > 0) {
            lines_.push_back(std::move(line));
        }
    }

    std::vector<Line> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    int open_ = 0;
    std::vector<Line> lines_;
};
