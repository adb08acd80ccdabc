#pragma once
// Deleting an account and everything the peer keeps for it, in one transaction: its cards and
// wallet assets (the money they held recorded as gone out, so the ledger still proves every
// balance), the rows of every other table with an "account" column, its tokens, its codes and
// the account itself. Its deposit addresses are kept as closed ones (SandboxDeposits.hpp), and
// its number is never given again (NumberSequence.hpp). The ledger and the answers to recent requests stay: they are the
// service's own record. A table of an account's state therefore names its owner in a column
// "account" (the account's number), as cards and assets do.
#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

class Store;

// Whether everything went; nothing changed when not.
bool deleteAccount(Store& store, std::int64_t account, const std::string& email);

// Whether a card or wallet asset of the account holds a balance above zero: such an account is
// not deleted (its owner withdraws first), so no money leaves the ledger with it.
bool holdsMoney(Store& store, std::int64_t account);

// The paths of the pictures the account uploaded ("/files/uploads/..."): read before the
// deletion, so that their files can go with the account once it has gone.
std::vector<std::string> uploadedPictures(Store& store, std::int64_t account);

} // namespace devserver
