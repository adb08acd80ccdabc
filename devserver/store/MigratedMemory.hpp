#pragma once
// A store in memory starts as a copy of one migrated once for the whole process, not by running
// every migration again: the tests open a fresh peer, and so a fresh store in memory, for nearly
// every test, and the migrations (each statement parsed, and the schema read again after each)
// were most of a screen test's processor time. The copy is SQLite's own (its backup, page by
// page, into the new connection's empty database), so the store holds what the migrations would
// have made: the schema, the rows the migrations insert and the version. No migration keys
// anything with the store's key in an empty store, so the copy takes no key along: each store in
// memory still makes its own at its first use (Store::key).
struct sqlite3;

namespace devserver {

// Copies the migrated schema into the empty database of the connection `into` (the main one of a
// store in memory just opened); false when it could not, and the store then migrates as a file
// does. The first call migrates the process's one copy. Safe from any thread.
bool copyMigratedSchema(sqlite3* into);

} // namespace devserver
