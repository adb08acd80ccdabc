#include "platform/foundation/FileStore.hpp"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
