#include "platform/foundation/FileStore.hpp"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path appDataFolder()
{
    if (const char* home = std::getenv("VORLIX_HOME"); home && *home) {
        return home;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return fs::path(xdg) / "vorlix";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "vorlix";
}

FileReadResult readWholeFile(const fs::path& path)
{
    FileReadResult result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            result.status = FileReadResult::Status::failed;
            result.error = std::strerror(errno);
        }
        return result;
    }
    std::uint8_t buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) { // a folder, or an I/O error
            result.status = FileReadResult::Status::failed;
            result.error = std::strerror(errno);
            result.data.clear();
            ::close(fd);
            return result;
        }
        if (n == 0) {
            break;
        }
        result.data.insert(result.data.end(), buffer, buffer + n);
    }
    ::close(fd);
    result.status = FileReadResult::Status::ok;
    return result;
}

namespace {

bool writeAll(int fd, const Data& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool fail(std::string* error, const std::string& what)
{
    if (error) {
        *error = what + ": " + std::strerror(errno);
    }
    return false;
}

// Whether the process that made a temporary file still runs. A process of another user counts
// as running: its files are not ours to remove.
bool stillRuns(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Removes the temporary files "<name>.tmp.<pid>.<n>" beside `path` that a writer killed between
// creating and renaming one left behind. Files of this process, and of processes still running,
// may be in flight and stay.
void removeStaleTemporaries(const fs::path& path)
{
    const std::string prefix = path.filename().string() + ".tmp.";
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        pid_t pid = 0;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        const auto [rest, failure] = std::from_chars(first, last, pid);
        if (failure != std::errc() || rest == last || *rest != '.' || pid <= 0 || pid == ::getpid() || stillRuns(pid)) {
            continue;
        }
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

// Sweeps the leftovers of `path` at its first write in this process: one folder scan per file,
// not one per write.
void sweepOnce(const fs::path& path)
{
    static std::mutex mutex;
    static std::set<fs::path> swept;
    {
        std::lock_guard lock(mutex);
        if (!swept.insert(path).second) {
            return;
        }
    }
    removeStaleTemporaries(path);
}

} // namespace

bool writeFileAtomically(const fs::path& path, const Data& data, mode_t mode, std::string* error)
{
    std::error_code ec;
    if (!path.parent_path().empty()) { // a bare file name is in the working folder
        fs::create_directories(path.parent_path(), ec);
    }
    if (ec) {
        if (error) {
            *error = "cannot create " + path.parent_path().string() + ": " + ec.message();
        }
        return false;
    }
    sweepOnce(path);
    fs::path temp = path;
    static std::atomic<unsigned> counter{0};
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        return fail(error, "cannot create " + temp.string());
    }
    ::fchmod(fd, mode); // the umask must not widen or narrow what the caller asked for
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        fail(error, "cannot write " + path.string());
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    if (int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

namespace {

struct InjectedWriteProblem {
    std::mutex mutex;
    std::optional<std::string> problem;
};

InjectedWriteProblem& injectedWriteProblem()
{
    static InjectedWriteProblem injected;
    return injected;
}

} // namespace

void setFolderWriteProblemForTesting(std::optional<std::string> problem)
{
    auto& injected = injectedWriteProblem();
    std::lock_guard lock(injected.mutex);
    injected.problem = std::move(problem);
}

std::optional<std::string> folderWriteProblem(const fs::path& folder)
{
    {
        auto& injected = injectedWriteProblem();
        std::lock_guard lock(injected.mutex);
        if (injected.problem) {
            return injected.problem;
        }
    }
    const fs::path probe = folder / ".write-probe";
    std::string error;
    if (!writeFileAtomically(probe, Data(), 0600, &error)) {
        return error;
    }
    std::error_code ignored;
    fs::remove(probe, ignored);
    return std::nullopt;
}
