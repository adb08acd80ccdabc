#pragma once
// A record the server sends (a card, an asset) kept as one row: each key of the record is a
// column of its own, of the record's kind (text, integer, flag). A key a seed leaves out, or
// gives as null, is NULL and left out of the record again.
#include "devserver/store/Statement.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class Store;

struct RecordColumn {
    enum class Kind { text, integer, flag };
    const char* key;    // in the record
    const char* column; // in the table
    Kind kind;
};
using RecordColumns = std::vector<RecordColumn>;

// The row values of `record`, in the columns' order; nullopt when it has a key that is no column
// or a value of another kind.
std::optional<std::vector<SqlValue>> rowValues(const nlohmann::json& record, const RecordColumns& columns);
// The record of a row whose columns were selected in the columns' order, from `first` on.
nlohmann::json recordOfRow(const Statement& row, const RecordColumns& columns, int first = 0);
// The records of the account's rows of `table`, oldest row first, as a JSON array.
nlohmann::json accountRecords(Store& store, const std::string& table, std::int64_t account, const RecordColumns& columns);
// The records of every row of `table`, oldest row first, as a JSON array.
nlohmann::json tableRecords(Store& store, const std::string& table, const RecordColumns& columns);
// The rows of `table` become the records, in their order, in one transaction; false, and
// nothing changed, when a record does not fit the columns (rowValues).
bool replaceTableRecords(Store& store, const std::string& table, const nlohmann::json& records,
                         const RecordColumns& columns);
// "a, b, c" and "?, ?, ?" for the columns.
std::string columnNames(const RecordColumns& columns);
std::string placeholders(std::size_t count);

} // namespace devserver
