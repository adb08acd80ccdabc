#pragma once
// The disk half of the remote-image cache: the downloaded bytes of each image address, one file
// per address in a folder of the app's data folder. A file is named by a hash of the address
// and also records the address itself, so two addresses with the same hash never read each
// other's image. Files are written whole (writeFileAtomically); a damaged or unreadable file
// reads as a miss, with one NSLog line, and is removed. Nothing expires by itself:
// removeAll() empties the folder. Safe to use from any thread.
#include "platform/foundation/Data.hpp"

#include <filesystem>
#include <optional>
#include <string>

class ImageDiskCache {
public:
    // appDataFolder()/ImageCache, read at the call.
    static std::filesystem::path defaultFolder();

    explicit ImageDiskCache(std::filesystem::path folder = defaultFolder());

    const std::filesystem::path& folder() const { return folder_; }

    // The bytes stored under `key`, or nothing (absent, damaged, or the file of another key).
    std::optional<Data> data(const std::string& key) const;
    bool contains(const std::string& key) const { return data(key).has_value(); }
    // Writes the bytes under `key`, replacing what was there; false (with a log line) when the
    // file could not be written.
    bool store(const std::string& key, const Data& bytes) const;
    void remove(const std::string& key) const;
    void removeAll() const;

    // The file that holds (or would hold) `key`.
    std::filesystem::path fileFor(const std::string& key) const;

private:
    std::filesystem::path folder_;
};
