#include "platform/web/PageLog.hpp"

#include "platform/foundation/SystemLog.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace page_log {

namespace {

// What is read of one process's standard error.
struct Source {
    int fd = -1;
    unsigned number = 0;
    std::string line;     // the line being read, cut at maxLineBytes
    bool cut = false;     // its rest is left out
    std::size_t kept = 0; // bytes of its lines that reached the log
    bool full = false;    // maxBytes reached: the rest is left out
};

// The reader: the sources, and a pipe that wakes it when one is added. Never destroyed: its thread
// runs until the app ends.
class Reader {
public:
    Reader()
    {
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) == 0) {
            std::thread([this] { run(); }).detach();
        }
    }

    bool add(int fd, unsigned number)
    {
        if (wake_[1] < 0) {
            return false;
        }
        {
            std::lock_guard lock(mutex_);
            added_.push_back({fd, number, {}, false, 0, false});
        }
        const char byte = 0;
        while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
        }
        return true;
    }

private:
    void run()
    {
        std::vector<Source> sources;
        std::vector<pollfd> polled;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                std::move(added_.begin(), added_.end(), std::back_inserter(sources));
                added_.clear();
            }
            polled.assign(1, pollfd{wake_[0], POLLIN, 0});
            for (const auto& source : sources) {
                polled.push_back({source.fd, POLLIN, 0});
            }
            if (::poll(polled.data(), polled.size(), -1) < 0) {
                continue; // EINTR
            }
            char drained[64];
            while (::read(wake_[0], drained, sizeof drained) > 0) {
            }
            for (std::size_t index = 0; index < sources.size(); ++index) {
                if (polled[index + 1].revents != 0 && !readFrom(sources[index])) {
                    flush(sources[index]);
                    ::close(sources[index].fd);
                    sources[index].fd = -1;
                }
            }
            std::erase_if(sources, [](const Source& source) { return source.fd < 0; });
        }
    }

    // Reads what is there; false at its end (the process and every copy of its end gone).
    static bool readFrom(Source& source)
    {
        char bytes[4096];
        const ssize_t count = ::recv(source.fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (count < 0) {
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
        if (count == 0) {
            return false;
        }
        for (ssize_t at = 0; at < count; ++at) {
            const char byte = bytes[at];
            if (byte == '\n') {
                flush(source);
                continue;
            }
            if (source.line.size() >= maxLineBytes) {
                source.cut = true;
                continue;
            }
            const bool control = static_cast<unsigned char>(byte) < 0x20 && byte != '\t';
            source.line.push_back(control || byte == 0x7f ? '?' : byte);
        }
        return true;
    }

    // The line read so far, to the log (within the bound).
    static void flush(Source& source)
    {
        if (source.line.empty() && !source.cut) {
            return;
        }
        const std::string prefix = "page process " + std::to_string(source.number) + ": ";
        if (!source.full && source.kept + source.line.size() <= maxBytes) {
            source.kept += source.line.size();
            systemlog::write(prefix + source.line + (source.cut ? " [cut]" : ""));
        } else if (!source.full) {
            source.full = true;
            systemlog::write(prefix + "(what it writes past " + std::to_string(maxBytes) +
                             " bytes is left out)");
        }
        source.line.clear();
        source.cut = false;
    }

    std::mutex mutex_;
    std::vector<Source> added_;
    int wake_[2] = {-1, -1};
};

Reader& reader()
{
    static auto* shared = new Reader();
    return *shared;
}

std::atomic<unsigned> numbers{0};

} // namespace

std::optional<Opened> open()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return std::nullopt;
    }
    // One way: the process writes, the app reads.
    ::shutdown(ends[0], SHUT_WR);
    ::shutdown(ends[1], SHUT_RD);
    const unsigned number = ++numbers;
    if (!reader().add(ends[0], number)) {
        ::close(ends[0]);
        ::close(ends[1]);
        return std::nullopt;
    }
    return Opened{ends[1], number};
}

} // namespace page_log
