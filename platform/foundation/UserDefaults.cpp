/*
 * Keeps a map of property-list values in memory and mirrors it to one archive file. The
 * constructor loads the file; after that reads are answered from the map, and a change saves the
 * whole map before the call returns. The typed readers go through objectForKey, which copies the
 * value under the mutex, so they examine their copy without holding the lock.
 */
#include "platform/foundation/UserDefaults.hpp"

#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/KeyedArchive.hpp"
#include "platform/foundation/NSException.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/ServiceCalls.hpp"
#include "platform/foundation/SystemLog.hpp"

UserDefaults& UserDefaults::standard()
{
    static ProcessGlobal<UserDefaults> standard([] {
        return std::make_shared<UserDefaults>(appDataFolder() / "defaults");
    });
    return standard.get();
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file))
{
    load();
}

// Called from the constructor alone, before the object can be shared, so it takes no lock.
// Whatever goes wrong, values_ stays empty and construction succeeds.
void UserDefaults::load()
{
    FileReadResult read = readWholeFile(file_);
    // No file is the normal state before the first save, so nothing is logged.
    if (read.status == FileReadResult::Status::missing) {
        return;
    }
    if (read.status == FileReadResult::Status::failed) {
        NSLog("User defaults file %@ is unreadable (%@); starting empty", file_.string(), read.error);
        return;
    }
    // The root must be a dictionary. An NSException raised while decoding is logged here instead
    // of leaving the constructor.
    try {
        PlistValue root = NSKeyedUnarchiver::unarchiveObject(read.data);
        if (const auto* dictionary = root.asDictionary()) {
            values_ = *dictionary;
            return;
        }
        NSLog("User defaults file %@ holds no dictionary; starting empty", file_.string());
    } catch (const NSException& e) {
        NSLog("User defaults file %@ is damaged (%@); starting empty", file_.string(), e.reason());
    }
}

// Archives the whole map, not just the changed key. The caller holds mutex_, which keeps the map
// still during archiving and keeps saves in the order of the changes. A failed save is only
// logged: the change stays in memory and is part of the next save.
void UserDefaults::writeThrough()
{
    std::string error;
    if (!writeFileAtomically(file_, NSKeyedArchiver::archivedData(values_), 0600, &error)) {
        NSLog("User defaults could not be saved: %@", error);
    }
}

// Returns a copy, so the result stays valid when another thread replaces or removes the key.
std::optional<PlistValue> UserDefaults::objectForKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (value && value->asString()) {
        return *value->asString();
    }
    return std::nullopt;
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    return value && value->asBool() && *value->asBool();
}

// A stored real loses its fraction towards zero: 2.9 reads as 2 and -2.9 as -2. An absent key and
// a stored 0 look alike here; objectForKey tells them apart.
std::int64_t UserDefaults::integerForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value) {
        return 0;
    }
    if (const auto* i = value->asInteger()) {
        return *i;
    }
    if (const auto* d = value->asReal()) {
        return static_cast<std::int64_t>(*d);
    }
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value) {
        return 0;
    }
    if (const auto* d = value->asReal()) {
        return *d;
    }
    if (const auto* i = value->asInteger()) {
        return static_cast<double>(*i);
    }
    return 0;
}

std::optional<PlistValue::Array> UserDefaults::arrayForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (value && value->asArray()) {
        return *value->asArray();
    }
    return std::nullopt;
}

std::optional<PlistValue::Dictionary> UserDefaults::dictionaryForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (value && value->asDictionary()) {
        return *value->asDictionary();
    }
    return std::nullopt;
}

// One element of another kind makes the whole array absent, so "a" followed by a number gives
// nullopt, not a shortened list. An empty array gives an empty vector.
std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(const std::string& key) const
{
    auto array = arrayForKey(key);
    if (!array) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const auto& element : *array) {
        if (!element.asString()) {
            return std::nullopt;
        }
        texts.push_back(*element.asString());
    }
    return texts;
}

void UserDefaults::set(const PlistValue& value, const std::string& key)
{
    if (value.isNull()) {
        // Must happen before the lock below: removeObject locks mutex_ itself, and a std::mutex
        // cannot be locked twice by one thread.
        removeObject(key);
        return;
    }
    service_calls::record("UserDefaults", "set " + key);
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(key, value);
    writeThrough();
}

void UserDefaults::removeObject(const std::string& key)
{
    service_calls::record("UserDefaults", "removeObject " + key);
    std::lock_guard lock(mutex_);
    // Removing a key that is not there leaves the file untouched, though the call is still
    // recorded.
    if (values_.erase(key) > 0) {
        writeThrough();
    }
}
