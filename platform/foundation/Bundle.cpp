/*
 * Reads a bundle folder: Info.json becomes a dictionary when the Bundle is made, while resources
 * are looked up on disk at each call. localizedString() finds its strings file through
 * pathForResource() and takes the parsed table from a cache that the bundles share. The dictionary
 * is guarded by the bundle's own mutex, the cache by another.
 */
#include "platform/foundation/Bundle.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/StringsFile.hpp"
#include "platform/foundation/SystemLog.hpp"

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

PlistValue fromJSON(const nlohmann::json& json)
{
    switch (json.type()) {
    case nlohmann::json::value_t::boolean:
        return json.get<bool>();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return json.get<std::int64_t>();
    case nlohmann::json::value_t::number_float:
        return json.get<double>();
    case nlohmann::json::value_t::string:
        return json.get<std::string>();
    case nlohmann::json::value_t::array: {
        PlistValue::Array array;
        for (const auto& element : json) {
            array.push_back(fromJSON(element));
        }
        return array;
    }
    case nlohmann::json::value_t::object: {
        PlistValue::Dictionary dictionary;
        for (const auto& [key, element] : json.items()) {
            dictionary.emplace(key, fromJSON(element));
        }
        return dictionary;
    }
    // A null inside an object ends here, so its key stays in the dictionary with a default-made
    // value.
    default:
        return {};
    }
}

// A file that cannot be read gives an empty dictionary with no message from here; only content
// that was read but is no JSON object is logged.
PlistValue::Dictionary readInfo(const fs::path& root)
{
    fs::path file = root / "Info.json";
    FileReadResult read = readWholeFile(file);
    if (read.status != FileReadResult::Status::ok) {
        return {};
    }
    // The last argument turns exceptions off: malformed text gives a discarded value, which
    // is_object() then refuses.
    auto json = nlohmann::json::parse(read.data.begin(), read.data.end(), nullptr, false);
    if (!json.is_object()) {
        NSLog("Bundle information file %@ is not a JSON object; ignoring it", file.string());
        return {};
    }
    return *fromJSON(json).asDictionary();
}

// A non-empty VORLIX_BUNDLE wins. Otherwise the folder sits beside the executable: /opt/app/run
// gives /opt/app/Resources. If the link cannot be read, the path is relative to the working
// directory.
fs::path mainBundlePath()
{
    if (const char* path = std::getenv("VORLIX_BUNDLE"); path && *path) {
        return path;
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path("Resources") : exe.parent_path() / "Resources";
}

// Parsed strings tables by file path, shared by every bundle object (a language bundle is made
// afresh for each lookup). An entry is good while the file keeps its modification time and size,
// so a table is read and parsed once, a faulty one logs once, and an edited one is read again.
class StringsTableCache {
public:
    using Table = std::map<std::string, std::string>;

    // The reset hook keeps `this`, so the cache has to outlive every reset; its one instance is
    // the static in stringsTables().
    StringsTableCache()
    {
        onResetProcessState([this] {
            std::lock_guard lock(mutex_);
            tables_.clear();
        });
    }

    // Callers share ownership of the table, so one in use stays valid when its entry is replaced
    // or cleared.
    std::shared_ptr<const Table> table(const fs::path& file)
    {
        std::error_code timeError;
        std::error_code sizeError;
        // The stamp is taken before the read: if the file changes in between, the entry carries
        // the old stamp and the next lookup reads again.
        const auto modified = fs::last_write_time(file, timeError);
        const auto size = fs::file_size(file, sizeError);
        const bool stamped = !timeError && !sizeError;
        if (stamped) {
            std::lock_guard lock(mutex_);
            if (auto it = tables_.find(file); it != tables_.end() && it->second.modified == modified &&
                                               it->second.size == size) {
                return it->second.pairs;
            }
        }
        // Parsed outside the lock: two first lookups may both parse, and the later one is kept.
        FileReadResult read = readWholeFile(file);
        auto pairs = std::make_shared<const Table>(parseStringsFile(stringFromData(read.data), file.string()));
        // A failed read is not kept, so the next lookup tries the file again.
        if (stamped && read.status == FileReadResult::Status::ok) {
            std::lock_guard lock(mutex_);
            tables_.insert_or_assign(file, Entry{modified, size, pairs});
        }
        return pairs;
    }

private:
    struct Entry {
        fs::file_time_type modified;
        std::uintmax_t size = 0;
        std::shared_ptr<const Table> pairs;
    };
    std::mutex mutex_;
    std::map<fs::path, Entry> tables_;
};

StringsTableCache& stringsTables()
{
    static StringsTableCache cache;
    return cache;
}

ProcessGlobal<Bundle>& mainBundle()
{
    static ProcessGlobal<Bundle> bundle([] { return make<Bundle>(mainBundlePath()); });
    return bundle;
}

} // namespace

// info_ is read from root_, so the class must declare root_ first.
Bundle::Bundle(fs::path root) : root_(std::move(root)), info_(readInfo(root_)) {}

std::shared_ptr<Bundle> Bundle::main()
{
    return mainBundle().shared();
}

void Bundle::setMain(std::shared_ptr<Bundle> bundle)
{
    mainBundle().set(std::move(bundle));
}

// Null when the path is missing, is no directory or cannot be examined.
std::shared_ptr<Bundle> Bundle::atPath(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        return nullptr;
    }
    return make<Bundle>(path);
}

PlistValue::Dictionary Bundle::infoDictionary() const
{
    std::lock_guard lock(mutex_);
    return info_;
}

std::optional<PlistValue> Bundle::objectForInfoDictionaryKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto it = info_.find(key);
    if (it == info_.end()) {
        return std::nullopt;
    }
    return it->second;
}

// No value removes the key. The change lives in memory only; Info.json is not written.
void Bundle::setInfoValue(const std::string& key, std::optional<PlistValue> value)
{
    std::lock_guard lock(mutex_);
    if (value) {
        info_.insert_or_assign(key, std::move(*value));
    } else {
        info_.erase(key);
    }
}

// The first existing file wins, and the root comes before any language. With "fr" preferred the
// order is root, fr.lproj, en.lproj, Base.lproj. Language names must match their folder exactly,
// as nothing shortens "fr-CA" to "fr".
std::optional<fs::path> Bundle::pathForResource(const std::string& name, const std::string& type) const
{
    std::string file = type.empty() ? name : name + "." + type;
    std::vector<fs::path> folders{root_};
    for (const auto& language : DeviceProfile::current().preferredLanguages) {
        folders.push_back(root_ / (language + ".lproj"));
    }
    folders.push_back(root_ / "en.lproj");
    folders.push_back(root_ / "Base.lproj");
    std::error_code ec;
    for (const auto& folder : folders) {
        fs::path candidate = folder / file;
        if (fs::exists(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Only the first strings file found is searched: a key it lacks falls to `value`, or to the key
// itself when `value` is empty, not to another language.
std::string Bundle::localizedString(const std::string& key, const std::string& value, const std::string& table) const
{
    auto file = pathForResource(table.empty() ? "Localizable" : table, "strings");
    if (file) {
        auto pairs = stringsTables().table(*file);
        if (auto it = pairs->find(key); it != pairs->end()) {
            return it->second;
        }
    }
    return value.empty() ? key : value;
}
