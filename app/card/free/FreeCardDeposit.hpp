#pragma once
// The USDT deposit page the free-card activity leads to (joining, continuing a participation,
// a record's "To finish"): a new page with the first crypto asset of the wallet cache, or with
// no asset when the cache holds none. The caller pushes it.
#include <memory>

class CryptoDepositViewController;

std::shared_ptr<CryptoDepositViewController> freeCardDepositPage();
