/*
 * Removes an account with its rows across the store, and answers two questions a caller has before
 * doing so. deleteAccount() runs its steps inside one transaction, each only if those before it
 * succeeded, and commits at the end. holdsMoney() and uploadedPictures() only read, and need the
 * account's rows still in place.
 */
#include "devserver/service/AccountDeletion.hpp"

#include "devserver/store/BalanceRows.hpp"
#include "devserver/store/AddressKey.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "platform/foundation/Decimal.hpp"

#include <sqlite3.h>

#include <vector>

namespace devserver {

namespace {

// The tables other than cards and assets that hold rows of one account.
std::vector<std::string> otherAccountTables(Store& store)
{
    // Found from the schema, so a new table with an "account" column is covered without a change
    // here. Cards and assets are left out because removeBalanceRows handles them.
    std::vector<std::string> tables;
    Statement list(store.handle(),
                   "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c "
                   "WHERE m.type = 'table' AND c.name = 'account' AND m.name NOT IN ('cards', 'assets')");
    while (list.step() == SQLITE_ROW) {
        tables.push_back(list.text(0));
    }
    return tables;
}

} // namespace

bool deleteAccount(Store& store, std::int64_t account, const std::string& email)
{
    Store::Transaction transaction(store);
    // The deposit addresses are copied to the closed ones before the loop below, which empties
    // deposit_addresses as one of the tables with an "account" column. OR IGNORE lets an address
    // that is already recorded as closed pass without failing the deletion.
    bool done = transaction.began() && removeBalanceRows(store, BalanceRef::Holder::card, account, "account deleted") &&
                removeBalanceRows(store, BalanceRef::Holder::asset, account, "account deleted") &&
                Statement(store.handle(),
                          "INSERT OR IGNORE INTO closed_deposit_addresses (address, network) "
                          "SELECT address, network FROM deposit_addresses WHERE account = ?",
                          {account})
                    .run();
    // A table name cannot be a bound parameter, so it is quoted into the text; the names come from
    // the store's own schema.
    for (const auto& table : otherAccountTables(store)) {
        done = done && Statement(store.handle(), "DELETE FROM \"" + table + "\" WHERE account = ?", {account}).run();
    }
    // Transfers name two accounts: one that took part in them is gone from both sides' history.
    done = done && Statement(store.handle(), "DELETE FROM transfers WHERE payer = ?1 OR payee = ?1", {account}).run() &&
           Statement(store.handle(), "DELETE FROM tokens WHERE email = (SELECT email FROM accounts WHERE id = ?)", {account})
               .run() &&
           Statement(store.handle(), "DELETE FROM codes WHERE dest = ?", {addressKey(email)}).run() &&
           Statement(store.handle(), "DELETE FROM accounts WHERE id = ?", {account}).run();
    // The accounts row goes last because the deletion of tokens looks up the email in it.
    return done && transaction.commit();
}

bool holdsMoney(Store& store, std::int64_t account)
{
    Statement balances(store.handle(),
                       "SELECT balance FROM cards WHERE account = ?1 UNION ALL SELECT balance FROM assets WHERE account = ?1",
                       {account});
    while (balances.step() == SQLITE_ROW) {
        // Compared as decimals, not as text. A null or negative balance does not count, and the
        // first one above zero settles the answer.
        if (!balances.isNull(0) && Decimal::fromString(balances.text(0)) > Decimal()) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> uploadedPictures(Store& store, std::int64_t account)
{
    std::vector<std::string> paths;
    // deleteAccount() empties this table along with the others, so afterwards the list would be
    // empty.
    Statement rows(store.handle(), "SELECT path FROM uploads WHERE account = ?", {account});
    while (rows.step() == SQLITE_ROW) {
        paths.push_back(rows.text(0));
    }
    return paths;
}

} // namespace devserver
