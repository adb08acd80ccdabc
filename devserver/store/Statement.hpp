#pragma once
// One prepared SQLite statement of the server peer's store, its parameters bound at creation
// (in order, from ?1 on) and finalized when it goes. A text parameter is bound as text, an
// integer as an integer, nullptr as NULL.
//
//     Statement rows(store.handle(), "SELECT id FROM accounts WHERE email = ?", {email});
//     while (rows.step() == SQLITE_ROW) { ids.push_back(rows.integer(0)); }
#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql, std::initializer_list<SqlValue> parameters = {});
    Statement(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& parameters);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_ROW, SQLITE_DONE or an error (a statement that did not prepare gives an error).
    int step();
    // Runs it to its end; whether it ended without an error.
    bool run();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;

private:
    void bind(const std::vector<SqlValue>& parameters);

    sqlite3_stmt* statement_ = nullptr;
};

} // namespace devserver
