#include "devserver/store/MigratedMemory.hpp"

#include "devserver/store/Migrations.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

#include <mutex>

namespace devserver {

namespace {

// Set while this thread migrates the process's copy: that store migrates as any other.
thread_local bool migratingTheCopy = false;

// The process's migrated store in memory, made at the first call; nothing when it could not be
// brought to the newest schema. Never destroyed: a store may open while the process ends.
Store* migratedStore()
{
    static Store* const migrated = [] {
        migratingTheCopy = true;
        auto* store = new Store();
        migratingTheCopy = false;
        return store->schemaVersion() == migrations().back().version ? store : nullptr;
    }();
    return migrated;
}

} // namespace

bool copyMigratedSchema(sqlite3* into)
{
    if (migratingTheCopy) {
        return false;
    }
    Store* migrated = migratedStore();
    if (!migrated) {
        return false;
    }
    // The copy's connection is one thread's at a time (SQLITE_OPEN_NOMUTEX).
    static std::mutex copying;
    std::lock_guard lock(copying);
    sqlite3_backup* backup = sqlite3_backup_init(into, "main", migrated->handle(), "main");
    if (!backup) {
        return false;
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    return sqlite3_backup_finish(backup) == SQLITE_OK && stepped == SQLITE_DONE;
}

} // namespace devserver
