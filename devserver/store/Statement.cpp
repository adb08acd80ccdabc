/*
 * Carries one SQLite statement from preparation to finalization. Construction compiles the SQL and
 * binds the values; a failure to prepare is not thrown but kept as a null handle, which step() and
 * so run() report as an error.
 */
#include "devserver/store/Statement.hpp"

#include <sqlite3.h>

namespace devserver {

Statement::Statement(sqlite3* db, const std::string& sql, std::initializer_list<SqlValue> parameters)
    : Statement(db, sql, std::vector<SqlValue>(parameters))
{
}

Statement::Statement(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& parameters)
{
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        return;
    }
    bind(parameters);
}

Statement::~Statement()
{
    sqlite3_finalize(statement_);
}

void Statement::bind(const std::vector<SqlValue>& parameters)
{
    int index = 1;
    for (const auto& parameter : parameters) {
        if (const auto* text = std::get_if<std::string>(&parameter)) {
            // SQLITE_TRANSIENT makes SQLite copy the text, since the caller's parameters may be
            // gone before the first step.
            sqlite3_bind_text(statement_, index, text->c_str(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else if (const auto* number = std::get_if<std::int64_t>(&parameter)) {
            sqlite3_bind_int64(statement_, index, *number);
        } else {
            sqlite3_bind_null(statement_, index);
        }
        ++index;
    }
}

int Statement::step()
{
    return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR;
}

bool Statement::run()
{
    // Rows are stepped over unread, so a statement that returns some still runs to its end.
    int result = step();
    while (result == SQLITE_ROW) {
        result = step();
    }
    return result == SQLITE_DONE;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

std::string Statement::text(int column) const
{
    // The text is fetched before its length, as the fetch may convert the value. NULL reads as an
    // empty string; isNull tells the two apart.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : "";
}

} // namespace devserver
