#include "devserver/store/KeyCheck.hpp"

#include "devserver/store/SecretDigests.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace devserver {

namespace {

// The check value is a keyed digest of this label: it tells whether a key is the one, and
// nothing of the key.
constexpr const char* kCheckLabel = "the store's key";

} // namespace

bool storeKeyAtStake(Store& store, const std::string& keyFile)
{
    std::error_code error;
    if (std::filesystem::symlink_status(keyFile, error).type() != std::filesystem::file_type::not_found) {
        return true;
    }
    Statement kept(store.handle(),
                   "SELECT EXISTS (SELECT 1 FROM store_key) OR EXISTS (SELECT 1 FROM recent_requests)");
    return kept.step() != SQLITE_ROW || kept.integer(0) != 0;
}

void checkStoreKey(Store& store, const std::string& key, bool found, const std::string& keyFile)
{
    const std::string check = keyedDigest(key, kCheckLabel);
    Store::Transaction transaction(store);
    Statement kept(store.handle(), "SELECT check_value FROM store_key WHERE id = 1");
    const bool known = kept.step() == SQLITE_ROW;
    const bool lost = known ? kept.text(0) != check : !found;
    if (lost) {
        Statement newest(store.handle(), "SELECT MAX(at) FROM recent_requests");
        if (newest.step() == SQLITE_ROW && !newest.isNull(0)) {
            // Under the key in use the answers are neither found nor opened: they go, and what
            // they guarded is refused until the newest of them would have gone.
            Statement(store.handle(),
                      "INSERT INTO store_key (id, check_value, lost_answers_at) VALUES (1, '', ?1) "
                      "ON CONFLICT (id) DO UPDATE SET lost_answers_at = MAX(IFNULL(lost_answers_at, ?1), ?1)",
                      {newest.integer(0)})
                .run();
            Statement(store.handle(), "DELETE FROM recent_requests").run();
            std::fprintf(stderr, "store: the key %s is not the one the store's answers to recent requests were kept "
                                 "under (it was replaced, lost or cannot be read); requests that move money or sign in "
                                 "are refused until ten minutes after the last of those answers, so that none is done "
                                 "twice\n",
                         keyFile.c_str());
        }
    }
    Statement(store.handle(),
              "INSERT INTO store_key (id, check_value) VALUES (1, ?1) ON CONFLICT (id) DO UPDATE SET check_value = ?1",
              {check})
        .run();
    transaction.commit();
}

std::optional<std::int64_t> lostAnswersAt(Store& store)
{
    Statement lost(store.handle(), "SELECT lost_answers_at FROM store_key WHERE id = 1 AND lost_answers_at IS NOT NULL");
    if (lost.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return lost.integer(0);
}

} // namespace devserver
