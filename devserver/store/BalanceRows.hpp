#pragma once
// Seeding the rows that hold balances (cards, wallet assets): an account's rows of one table
// replaced by records, with the money they held recorded as gone out and the money of the new
// ones as come in from outside (Money.hpp), so the ledger still proves every balance.
#include "devserver/store/Money.hpp"
#include "devserver/store/RecordColumns.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace devserver {

class Store;

// The account's rows of the holder's table are deleted, the money they held recorded as gone out
// with `note`, in one transaction; whether it committed.
bool removeBalanceRows(Store& store, BalanceRef::Holder holder, std::int64_t account, const std::string& note);
// The account's rows of the holder's table become one row per record, in one transaction; false,
// and nothing changed, when a record does not fit the columns, its "balance" is no decimal
// text, or the table refuses it.
bool replaceBalanceRows(Store& store, BalanceRef::Holder holder, std::int64_t account, const nlohmann::json& records,
                        const RecordColumns& columns);

} // namespace devserver
