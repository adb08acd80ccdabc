#pragma once
// The schema of the server peer's store as a numbered list of migrations. The store runs each one
// that the database has not had yet, in order, once, in its own transaction, and then records its
// number (PRAGMA user_version). A feature that needs tables or columns appends one migration with
// the next number; no migration is ever edited once it has landed, since data folders made by
// earlier builds have already run it (one exception, migration 35, in docs/peer-code.md). What SQL
// cannot do (a phone number read by libphonenumber) is a step in C++, run after the migration's SQL
// in the same transaction.
#include <vector>

namespace devserver {

class Store;

struct Migration {
    int version;     // 1, 2, 3... in order
    const char* sql; // one or more statements (may be "")
    bool (*step)(Store& store) = nullptr; // after the SQL; whether it succeeded
};

const std::vector<Migration>& migrations();

} // namespace devserver
