#pragma once
// The pictures the server peer serves at "/files/<name>": those it draws itself (card faces,
// product pictures, asset icons; PictureDrawing.hpp lists their names) and uploaded photos
// ("uploads/<generated name>"). With a folder, a drawn picture is written into it the first
// time it is asked for and drawn again only when its file is missing or holds an earlier peer's
// drawing of an outdated shape (isEarlierDrawing; a file put there in its place is served as it
// is), and uploads are kept there; a peer that serves no picture leaves no folder. Without a
// folder (tests) everything stays in memory.
//
// Only GET and HEAD are served (anything else is 405; a HEAD answer has no body). A name is
// plain: segments of letters, digits, '.', '-' and '_', none empty and none starting with '.'.
// Anything else ("..", a percent-encoding such as "%2e%2e", NUL, a backslash, "//") is 400
// before a file is looked at; a plain name that is no picture is 404, and so is a file that
// resolves (through a link) outside the folder: it is never read.
#include "devserver/http/Answer.hpp"
#include "devserver/http/ReceivedRequest.hpp"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

class Pictures {
public:
    // Whether a request path is one of the pictures' (it starts with "/files/").
    static bool serves(std::string_view path);

    // `folder` empty: in memory. The folder is made when a first file is written into it.
    explicit Pictures(std::filesystem::path folder = {});

    // The answer to a request whose path serves() accepts. Safe from any thread.
    Answer answer(const ReceivedRequest& request);

    // Keeps an uploaded photo under a new name of random hexadecimal digits, with the extension
    // of its type (".jpg" or ".png", told by its first bytes); the path it is served at
    // ("/files/uploads/<name>"), or nullopt when the bytes are neither JPEG nor PNG or cannot be
    // written.
    std::optional<std::string> storeUpload(const std::string& bytes);
    // Forgets an upload by the path storeUpload gave; any other path changes nothing.
    void removeUpload(const std::string& path);

    const std::filesystem::path& folder() const { return folder_; }

private:
    struct File {
        std::string bytes;
        std::string contentType;
    };
    std::optional<File> find(const std::string& name);
    std::optional<std::string> drawnBytes(const std::string& name);
    std::optional<std::string> uploadBytes(const std::string& name);

    std::filesystem::path folder_;
    std::mutex mutex_; // uploads_, and the redrawing of a missing file
    std::map<std::string, std::string> uploads_; // in memory: by name under "uploads/"
};

// The pictures folder of a peer whose database is the file at `databasePath`: beside it, named
// after it ("<data>/local-server.sqlite" gives "<data>/local-server-files"). Empty (in memory)
// for an empty path.
std::filesystem::path picturesFolderBeside(const std::string& databasePath);

} // namespace devserver
