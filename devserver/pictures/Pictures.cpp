/*
 * Answers picture requests under one path prefix. answer() checks the method, then the shape of
 * the name, and only then lets find() pick a source: the fixed list of drawn names first, then
 * names directly under the uploads prefix. An empty folder_ keeps uploads in the uploads_ map, and
 * otherwise both kinds of picture are read from and written to disk. mutex_ covers that map and
 * the writing back of drawn pictures. The path storeUpload() returns is the one answer() later
 * serves and removeUpload() takes.
 */
#include "devserver/pictures/Pictures.hpp"

#include "devserver/pictures/PictureDrawing.hpp"
#include "platform/foundation/FileStore.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

namespace devserver {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "/files/";
constexpr std::string_view kUploads = "uploads/";
constexpr mode_t kFileMode = 0600; // its user's alone, as everything in the data folder

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr shortens its count at the end of the text, so a text shorter than the prefix compares
    // unequal instead of throwing.
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Segments of [A-Za-z0-9._-], none empty and none starting with '.'.
bool isPlainName(std::string_view name)
{
    // True while no character of the current segment has been read. In "a//b" the second slash
    // finds it still true and the name fails; "a/" and the empty name fail at the final return.
    bool segmentStart = true;
    for (const char c : name) {
        if (c == '/') {
            if (segmentStart) return false;
            segmentStart = true;
            continue;
        }
        // isalnum is undefined for negative values, which a plain char above 0x7F can be, hence
        // the cast.
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
        if (!allowed || (segmentStart && c == '.')) return false;
        segmentStart = false;
    }
    return !segmentStart;
}

std::string contentTypeOf(std::string_view name)
{
    if (endsWith(name, ".png")) return "image/png";
    if (endsWith(name, ".jpg")) return "image/jpeg";
    return "application/octet-stream";
}

// The file of that name in the folder, read only when it resolves inside the folder.
std::optional<std::string> readInside(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    // canonical resolves links and fails on a path that does not exist, so a missing folder or
    // file ends here as nullopt.
    const fs::path root = fs::canonical(folder, error);
    if (error) return std::nullopt;
    const fs::path file = fs::canonical(folder / name, error);
    if (error) return std::nullopt;
    // Compared component by component, not as text: for the root "/d/files", the file
    // "/d/files-old/x" differs at the second name and is refused.
    if (std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first != root.end() ||
        !fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    const FileReadResult read = readWholeFile(file);
    if (read.status != FileReadResult::Status::ok) return std::nullopt;
    return stringFromData(read.data);
}

bool isMissing(const fs::path& path)
{
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link counts as present and is not
    // written over.
    return fs::symlink_status(path, error).type() == fs::file_type::not_found;
}

std::string randomHex(int bytes)
{
    // One device serves all threads, so each call holds the lock while it draws its bytes.
    static std::mutex mutex;
    static std::random_device device;
    std::lock_guard lock(mutex);
    std::string text;
    // Two digits and the terminating NUL.
    char digits[3];
    for (int i = 0; i < bytes; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(device() & 0xFF));
        text += digits;
    }
    return text;
}

} // namespace

bool Pictures::serves(std::string_view path)
{
    return startsWith(path, kPrefix);
}

Pictures::Pictures(fs::path folder) : folder_(std::move(folder)) {}

Answer Pictures::answer(const ReceivedRequest& request)
{
    if (request.method != "GET" && request.method != "HEAD") {
        return Answer::raw(405, "Pictures are only fetched (GET or HEAD).\n", "text/plain; charset=utf-8");
    }
    // The min keeps substr from throwing on a path shorter than the prefix; serves() then turns
    // such a path into a 400.
    const std::string name = request.path.substr(std::min(request.path.size(), kPrefix.size()));
    if (!serves(request.path) || !isPlainName(name)) {
        return Answer::raw(400, "Not a picture name.\n", "text/plain; charset=utf-8");
    }
    std::optional<File> file = find(name);
    if (!file) {
        return Answer::raw(404, "No such picture.\n", "text/plain; charset=utf-8");
    }
    return Answer::raw(200, std::move(file->bytes), file->contentType); // to HEAD, the transport sends no body
}

std::optional<Pictures::File> Pictures::find(const std::string& name)
{
    const auto& drawn = drawnPictureNames();
    std::optional<std::string> bytes;
    // Both branches can leave `bytes` empty. An upload name with a further slash, such as
    // "uploads/a/b.png", enters neither and also ends as a 404.
    if (std::find(drawn.begin(), drawn.end(), name) != drawn.end()) {
        bytes = drawnBytes(name);
    } else if (startsWith(name, kUploads) && name.find('/', kUploads.size()) == std::string::npos) {
        bytes = uploadBytes(name);
    }
    if (!bytes) return std::nullopt;
    return File{std::move(*bytes), contentTypeOf(name)};
}

// The folder's file of a drawn picture; drawn again (and written back) when it has gone missing
// or still holds an earlier peer's drawing in an outdated shape.
std::optional<std::string> Pictures::drawnBytes(const std::string& name)
{
    if (folder_.empty()) return drawPicture(name);
    const std::optional<std::string> kept = readInside(folder_, name);
    if (kept && !isEarlierDrawing(name, *kept)) return kept;
    // Drawn before the lock is taken, so a slow drawing does not hold up uploads.
    std::optional<std::string> bytes = drawPicture(name);
    std::lock_guard lock(mutex_);
    // Another thread or a person may have changed the file since it was read. It is written only
    // if it still holds the same outdated bytes, or is still absent when nothing could be read; a
    // file that exists but cannot be read stays as it is. The caller gets the new drawing either
    // way.
    if (kept ? readInside(folder_, name) == kept : isMissing(folder_ / name)) {
        writeFileAtomically(folder_ / name, dataFromString(*bytes), kFileMode);
    }
    return bytes;
}

std::optional<std::string> Pictures::uploadBytes(const std::string& name)
{
    if (!folder_.empty()) return readInside(folder_, name);
    std::lock_guard lock(mutex_);
    // The map's keys lack the "uploads/" part: "uploads/ab.png" is looked up as "ab.png".
    const auto found = uploads_.find(name.substr(kUploads.size()));
    if (found == uploads_.end()) return std::nullopt;
    // The bytes are copied out before the lock is released, so a later removeUpload cannot pull
    // them away.
    return found->second;
}

std::optional<std::string> Pictures::storeUpload(const std::string& bytes)
{
    std::string extension;
    // Only the leading signature decides the type; the rest of the bytes is not examined.
    if (startsWith(bytes, "\xFF\xD8\xFF")) {
        extension = ".jpg";
    } else if (startsWith(bytes, "\x89PNG\r\n\x1A\n")) {
        extension = ".png";
    } else {
        return std::nullopt;
    }
    // 16 random bytes give 32 digits, so a name has 36 characters with its extension and passes
    // isPlainName.
    const std::string name = randomHex(16) + extension;
    if (folder_.empty()) {
        std::lock_guard lock(mutex_);
        uploads_[name] = bytes;
    } else if (!writeFileAtomically(folder_ / kUploads / name, dataFromString(bytes), kFileMode)) {
        return std::nullopt;
    }
    return std::string(kPrefix) + std::string(kUploads) + name;
}

void Pictures::removeUpload(const std::string& path)
{
    const std::string uploads = std::string(kPrefix) + std::string(kUploads);
    if (!startsWith(path, uploads)) return;
    const std::string name = path.substr(uploads.size());
    // The name is joined to the uploads folder below, so a slash or a leading dot (which covers
    // "..") is refused to keep the removal inside it.
    if (name.empty() || name.find('/') != std::string::npos || name.front() == '.') return;
    std::lock_guard lock(mutex_);
    if (folder_.empty()) {
        uploads_.erase(name);
    } else {
        // A file that is already gone, or cannot be removed, is passed over silently.
        std::error_code ignored;
        fs::remove(folder_ / kUploads / name, ignored);
    }
}

fs::path picturesFolderBeside(const std::string& databasePath)
{
    if (databasePath.empty()) return {};
    const fs::path database(databasePath);
    // stem drops only the last extension: "a.b.sqlite" gives "a.b-files".
    return database.parent_path() / (database.stem().string() + "-files");
}

} // namespace devserver
