/*
 * Turns JSON records into table rows and back, with one column list driving both directions.
 * Writing passes a record through rowValues into an INSERT built from columnNames and
 * placeholders; reading selects the same columnNames and gives each row to recordOfRow. Values and
 * columns are matched by position alone, so one list in one order must serve both the SQL text and
 * the values.
 */
#include "devserver/store/RecordColumns.hpp"

#include "devserver/store/Store.hpp"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>

namespace devserver {

std::optional<std::vector<SqlValue>> rowValues(const nlohmann::json& record, const RecordColumns& columns)
{
    // A key without a column refuses the whole record, since it would otherwise be lost silently
    // on the way back.
    for (const auto& [key, value] : record.items()) {
        if (std::none_of(columns.begin(), columns.end(), [&](const RecordColumn& c) { return key == c.key; })) {
            return std::nullopt;
        }
    }
    std::vector<SqlValue> values;
    for (const RecordColumn& column : columns) {
        const auto found = record.find(column.key);
        // An absent key still takes its place as NULL, so the values after it stay under their own
        // columns.
        if (found == record.end() || found->is_null()) {
            values.emplace_back(nullptr);
        } else if (column.kind == RecordColumn::Kind::text && found->is_string()) {
            values.emplace_back(found->get<std::string>());
        } else if (column.kind == RecordColumn::Kind::integer && found->is_number_integer()) {
            values.emplace_back(found->get<std::int64_t>());
        } else if (column.kind == RecordColumn::Kind::flag && found->is_boolean()) {
            // A flag is stored as 1 or 0; recordOfRow reads any nonzero integer as true.
            values.emplace_back(std::int64_t{found->get<bool>() ? 1 : 0});
        } else {
            return std::nullopt;
        }
    }
    return values;
}

nlohmann::json recordOfRow(const Statement& row, const RecordColumns& columns, int first)
{
    // Starting from an object makes a row of nothing but NULLs come back as {} instead of null.
    nlohmann::json record = nlohmann::json::object();
    int index = first;
    for (const RecordColumn& column : columns) {
        // The position advances before the NULL check, so a skipped column does not shift the ones
        // after it.
        const int at = index++;
        if (row.isNull(at)) {
            continue;
        }
        switch (column.kind) {
        case RecordColumn::Kind::text:
            record[column.key] = row.text(at);
            break;
        case RecordColumn::Kind::integer:
            record[column.key] = row.integer(at);
            break;
        case RecordColumn::Kind::flag:
            record[column.key] = row.integer(at) != 0;
            break;
        }
    }
    return record;
}

namespace {

nlohmann::json recordsOfRows(Statement& rows, const RecordColumns& columns)
{
    nlohmann::json list = nlohmann::json::array();
    while (rows.step() == SQLITE_ROW) {
        list.push_back(recordOfRow(rows, columns));
    }
    return list;
}

} // namespace

nlohmann::json accountRecords(Store& store, const std::string& table, std::int64_t account, const RecordColumns& columns)
{
    // Table and column names become part of the SQL text, as names cannot be bound, so they must
    // come from the program; only the account is a bound value.
    Statement rows(store.handle(), "SELECT " + columnNames(columns) + " FROM " + table + " WHERE account = ? ORDER BY row_id",
                   {account});
    return recordsOfRows(rows, columns);
}

nlohmann::json tableRecords(Store& store, const std::string& table, const RecordColumns& columns)
{
    Statement rows(store.handle(), "SELECT " + columnNames(columns) + " FROM " + table + " ORDER BY row_id");
    return recordsOfRows(rows, columns);
}

bool replaceTableRecords(Store& store, const std::string& table, const nlohmann::json& records,
                         const RecordColumns& columns)
{
    Store::Transaction transaction(store);
    Statement(store.handle(), "DELETE FROM " + table).run();
    for (const auto& record : records) {
        auto values = rowValues(record, columns);
        if (!values) {
            // Returning before the commit gives up the DELETE and the rows already inserted too,
            // so one misfit record keeps the old table.
            return false;
        }
        Statement(store.handle(),
                  "INSERT INTO " + table + " (" + columnNames(columns) + ") VALUES (" + placeholders(columns.size()) + ")",
                  std::move(*values))
            .run();
    }
    return transaction.commit();
}

std::string columnNames(const RecordColumns& columns)
{
    std::string names;
    for (const RecordColumn& column : columns) {
        names += (names.empty() ? "" : ", ") + std::string(column.column);
    }
    return names;
}

std::string placeholders(std::size_t count)
{
    std::string marks;
    for (std::size_t i = 0; i < count; ++i) {
        // The separator goes before each mark but the first, so no comma trails; a count of 0
        // gives an empty text.
        marks += i == 0 ? "?" : ", ?";
    }
    return marks;
}

} // namespace devserver
