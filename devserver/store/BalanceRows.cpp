#include "devserver/store/BalanceRows.hpp"

#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <algorithm>

namespace devserver {

namespace {

// A balance a seed may give: absent, or a decimal text.
bool hasDecimalBalance(const nlohmann::json& record)
{
    const auto found = record.find("balance");
    return found == record.end() || found->is_null() ||
           (found->is_string() && !Decimal::fromString(found->get<std::string>()).isNaN());
}

} // namespace

bool removeBalanceRows(Store& store, BalanceRef::Holder holder, std::int64_t account, const std::string& note)
{
    const std::string table = balanceTable(holder);
    Store::Transaction transaction(store);
    Statement rows(store.handle(), "SELECT row_id FROM " + table + " WHERE account = ?", {account});
    while (rows.step() == SQLITE_ROW) {
        const BalanceRef balance{holder, rows.integer(0)};
        recordOutsideChange(store, balance, -balanceOf(store, balance).value_or(Decimal()), note);
    }
    return Statement(store.handle(), "DELETE FROM " + table + " WHERE account = ?", {account}).run() &&
           transaction.commit();
}

bool replaceBalanceRows(Store& store, BalanceRef::Holder holder, std::int64_t account, const nlohmann::json& records,
                        const RecordColumns& columns)
{
    if (!std::all_of(records.begin(), records.end(), hasDecimalBalance)) {
        return false;
    }
    const std::string table = balanceTable(holder);
    Store::Transaction transaction(store);
    removeBalanceRows(store, holder, account, "seed");
    // The account goes last: a value put in front of the others moves them all, where g++'s
    // optimiser warns falsely of an uninitialised text.
    const std::string insert =
        "INSERT INTO " + table + " (" + columnNames(columns) + ", account) VALUES (" + placeholders(columns.size() + 1) + ")";
    for (const auto& record : records) {
        auto values = rowValues(record, columns);
        if (!values) {
            return false; // rolled back
        }
        values->emplace_back(account);
        if (!Statement(store.handle(), insert, *values).run()) {
            return false; // refused by the table (a second asset of one currency)
        }
        const BalanceRef balance{holder, sqlite3_last_insert_rowid(store.handle())};
        recordOutsideChange(store, balance, balanceOf(store, balance).value_or(Decimal()), "seed");
    }
    return transaction.commit();
}

} // namespace devserver
