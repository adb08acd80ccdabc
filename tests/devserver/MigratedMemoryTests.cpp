// A store in memory starts as a copy of one migrated once a process (MigratedMemory.hpp): it
// holds what the migrations make in a new file, row for row, under the connection's own settings
// and a key of its own, and no two stores in memory share their rows.
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "tests/support/TemporaryStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using devserver::Statement;
using devserver::Store;

namespace {

// Every row of every table and the schema itself, each row as its values' SQL literals: what a
// store holds, to compare two stores by.
std::map<std::string, std::vector<std::string>> wholeContent(Store& store)
{
    std::map<std::string, std::vector<std::string>> content;
    Statement schema(store.handle(), "SELECT type || ' ' || name || ': ' || IFNULL(sql, '') FROM sqlite_schema ORDER BY name");
    while (schema.step() == SQLITE_ROW) {
        content["schema"].push_back(schema.text(0));
    }
    Statement tables(store.handle(), "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
    while (tables.step() == SQLITE_ROW) {
        const std::string table = tables.text(0);
        sqlite3_stmt* rows = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(store.handle(), ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &rows,
                                     nullptr), SQLITE_OK) << table;
        auto& kept = content["table " + table];
        while (rows && sqlite3_step(rows) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                const auto* text = sqlite3_column_text(rows, column);
                row += (column ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : std::string("NULL"));
            }
            kept.push_back(row);
        }
        sqlite3_finalize(rows);
    }
    return content;
}

std::int64_t pragmaValue(Store& store, const std::string& pragma)
{
    Statement value(store.handle(), "PRAGMA " + pragma);
    return value.step() == SQLITE_ROW ? value.integer(0) : -1;
}

std::int64_t accountNumber(Store& store)
{
    Statement last(store.handle(), "SELECT last FROM number_sequences WHERE name = 'account'");
    return last.step() == SQLITE_ROW ? last.integer(0) : -1;
}

TEST(StoreInMemory, HoldsWhatTheMigrationsMakeInANewFile)
{
    TemporaryStore file("migrated-memory");
    Store migrated(file.path());
    ASSERT_FALSE(migrated.problem()) << *migrated.problem();
    Store inMemory;
    EXPECT_EQ(inMemory.schemaVersion(), migrated.schemaVersion());
    const auto expected = wholeContent(migrated);
    ASSERT_FALSE(expected.at("schema").empty());
    EXPECT_EQ(wholeContent(inMemory), expected);
    // The connection's own settings hold for the copy as for a migrated file.
    EXPECT_EQ(pragmaValue(inMemory, "foreign_keys"), 1);
    EXPECT_EQ(pragmaValue(inMemory, "secure_delete"), 1);
    EXPECT_EQ(pragmaValue(inMemory, "cache_size"), pragmaValue(migrated, "cache_size"));
}

TEST(StoreInMemory, EachHasItsOwnRowsAndKey)
{
    Store first;
    Store second;
    const std::int64_t before = accountNumber(second);
    ASSERT_GT(before, 0);
    Store::Transaction transaction(first);
    ASSERT_TRUE(first.execute("UPDATE number_sequences SET last = last + 1 WHERE name = 'account'"));
    ASSERT_TRUE(transaction.commit());
    EXPECT_EQ(accountNumber(first), before + 1);
    EXPECT_EQ(accountNumber(second), before);
    EXPECT_EQ(accountNumber(*std::make_unique<Store>()), before) << "a later store starts from the migrated one, not a used one";
    EXPECT_NE(first.key(), second.key());
}

} // namespace
