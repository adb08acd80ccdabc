#pragma once
// What the write-ahead log beside a store (FILE-wal) would lose, read before SQLite opens the
// store. SQLite's recovery keeps the log's frames up to the first one that fails its check (its
// salt is not the log's, or its checksum, which runs on from the frame before, does not match),
// and drops all of the log when its header fails. A crash can only tear the end of the log: the
// last frame, cut short or half written. So a frame that fails while a later commit frame of the
// same log (the header's salt) checks soundly against the frame before it means committed work
// behind a damaged frame, and a damaged header while whole frames follow means the same for the
// whole log: SQLite would drop it silently and the next checkpoint would make the loss final.
// Frames of a transaction that was rolled back after it spilled into the log also lie past the
// end and fail the check, but hold no commit frame: they are not damage.
#include <optional>
#include <string>

namespace devserver {

// Why the log beside `store` is damaged, on one line, or nothing (no log, an empty one, a sound
// one, or one whose end a crash tore).
std::optional<std::string> walDamage(const std::string& store);

// Whether the log beside `store` holds a commit frame, or cannot be read as a log (either way it
// may hold work): false only for a log whose frames a rolled-back transaction wrote, none of
// which SQLite ever reads or copies into the store.
bool walMayHoldCommits(const std::string& store);

} // namespace devserver
