/*
 * Checks the identifier UUIDManager creates for an installation and the KeyChainManager storage
 * beneath it. UUID() looks under a key derived from the bundle identifier, takes a usable stored
 * text from there, and otherwise makes a new identifier and tries to save it. The tests spoil one
 * step of that path at a time, with raw bytes in the item, refused writes or a damaged data
 * folder, and then ask again in the same run and after restart(). Counting the items under the key
 * shows that a save replaces the item and adds no second one.
 */
#include "platform/foundation/KeyedArchive.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/security/Keychain.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tmlutil/KeyChainManager.hpp"
#include "tmlutil/UUIDManager.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <regex>

namespace {

class UUIDManagerTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The key depends on this value, so it must be set before anything is stored or looked up
        // under the key.
        bundle()->setInfoValue("CFBundleIdentifier", PlistValue("com.example.vorlix"));
    }

    // Puts raw item data under the identifier's key, as another writer might have left it.
    void storeRaw(const Data& data)
    {
        // Takes the same query KeyChainManager uses but adds the bytes directly, past its
        // archiving, so that data which is no archive can be stored too. The add must succeed, so
        // no item may be under the key yet.
        auto item = KeyChainManager::getKeychainQuery(UUIDManager::uuidKey());
        item.insert_or_assign(kSecValueData, data);
        ASSERT_EQ(SecItemAdd(item), errSecSuccess);
    }

    static std::size_t itemsUnderKey()
    {
        std::size_t n = 0;
        for (const auto& item : Keychain::allItemsForTesting()) {
            n += item.attributes.at(kSecAttrService) == PlistValue(UUIDManager::uuidKey());
        }
        return n;
    }

    static bool isIdentifier(const std::string& text)
    {
        // The groups are those of a UUID, but joined by underscores and in upper case. The whole
        // text has to match, so a dash or a trailing character fails it.
        return std::regex_match(text, std::regex("[0-9A-F]{8}_[0-9A-F]{4}_[0-9A-F]{4}_[0-9A-F]{4}_[0-9A-F]{12}"));
    }
};

TEST_F(UUIDManagerTest, KeyIsTheDigestOfTheBundleIdentifierAndUuidSuffix)
{
    EXPECT_EQ(UUIDManager::uuidKey(), "cc06ed3a2c8cdef0567ec68c2a6f3164");
    bundle()->setInfoValue("CFBundleIdentifier", std::nullopt);
    // Without a bundle identifier only the suffix is digested, which gives the digest of \".uuid\"
    // checked below.
    EXPECT_EQ(UUIDManager::uuidKey(), "6922f6f6ceb262dcfde6995a6ee01089");
    bundle()->setInfoValue("CFBundleIdentifier", PlistValue(""));
    EXPECT_EQ(UUIDManager::uuidKey(), "6922f6f6ceb262dcfde6995a6ee01089");

    using namespace std::string_literals;
    // The s suffix keeps all 13 characters in the string, the NUL included. The digest is that of
    // the five before the NUL, so the text ends there for hashing.
    EXPECT_EQ(UUIDManager::tml_md5String(".uuid\0ignored"s), "6922f6f6ceb262dcfde6995a6ee01089");
    EXPECT_EQ(UUIDManager::tml_md5String(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(UUIDManagerTest, FirstCallCreatesAnIdentifierThatLaterCallsAndRestartsKeep)
{
    std::string first = UUIDManager::UUID();
    EXPECT_TRUE(isIdentifier(first)) << first;
    EXPECT_EQ(UUIDManager::UUID(), first);
    restart();
    EXPECT_EQ(UUIDManager::UUID(), first);
    EXPECT_EQ(itemsUnderKey(), 1u);
}

TEST_F(UUIDManagerTest, UnusableStoredValuesAreReplacedByANewIdentifier)
{
    struct Case {
        const char* what;
        Data stored;
        // Only bytes that cannot be unarchived are logged; an archive that opens but holds an
        // unusable value is replaced silently.
        std::size_t logLines;
    };
    const Case cases[] = {
        {"value with a dash", NSKeyedArchiver::archivedData("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), 0},
        {"empty text", NSKeyedArchiver::archivedData(""), 0},
        {"not an archive", dataFromString("plain bytes"), 1},
        {"a number", NSKeyedArchiver::archivedData(7), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the identifier the previous case left, which would make the add in storeRaw fail
        // as a duplicate.
        Keychain::wipeForTesting();
        storeRaw(c.stored);
        // Capturing starts after the item is stored and spans both UUID() calls below, so the
        // expected count also shows that the second call logs nothing more.
        SystemLogCapture log;

        std::string id = UUIDManager::UUID();
        EXPECT_TRUE(isIdentifier(id)) << id;
        EXPECT_EQ(UUIDManager::UUID(), id);
        EXPECT_EQ(itemsUnderKey(), 1u);
        ASSERT_EQ(log.lines().size(), c.logLines);
        if (c.logLines) {
            EXPECT_EQ(log.lines()[0].rfind("Unarchive of " + UUIDManager::uuidKey() + " failed: ", 0), 0u)
                << log.lines()[0];
        }
    }
}

// Every reader of one run gets the same identifier, also when the keychain cannot keep it; the
// next run makes another. The ways below refuse writes as root too, but the read-only mode,
// which stops only other users: as root that case finds its identifier stored and kept.
TEST_F(UUIDManagerTest, AnIdentifierTheKeychainCannotKeepHoldsForTheRestOfTheRun)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        // Runs once before each of the two runs of a case, since restart() and the folder reset
        // come before it.
        std::function<void(const fs::path& home)> spoil;
    };
    const Case cases[] = {
        {"writes refused", [](const fs::path&) { Keychain::setRefusesWritesForTesting(true); }},
        {"a file where the data folder should be",
         [](const fs::path& home) {
             fs::remove_all(home);
             std::ofstream(home) << "not a folder";
         }},
        {"a folder where the keychain file should be",
         [](const fs::path& home) { fs::create_directories(home / "keychain" / "inside"); }},
        {"a read-only data folder",
         [](const fs::path& home) { fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec); }},
        {"a stored value with a dash that cannot be removed",
         [](const fs::path&) {
             KeyChainManager::save(UUIDManager::uuidKey(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
             Keychain::setRefusesWritesForTesting(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // The read-only case would otherwise keep its folder from being emptied. The error code
        // keeps a failure here from throwing.
        fs::permissions(home(), fs::perms::owner_all, ec);
        fs::remove_all(home());
        fs::create_directories(home());
        restart();
        c.spoil(home());

        const std::string first = UUIDManager::UUID();
        EXPECT_TRUE(isIdentifier(first)) << first;
        EXPECT_EQ(UUIDManager::UUID(), first);
        // Asks from another thread, which shows that the identifier is held for the process and
        // not per thread.
        EXPECT_EQ(std::async(std::launch::async, [] { return UUIDManager::UUID(); }).get(), first);
        // True only if this very identifier was saved. In the last case the old value with the
        // dash may still load, and it does not compare equal.
        const bool stored = KeyChainManager::load(UUIDManager::uuidKey()) == PlistValue(first);

        restart();
        c.spoil(home());
        const std::string next = UUIDManager::UUID();
        EXPECT_TRUE(isIdentifier(next)) << next;
        // Checks both directions: a saved identifier must come back after the restart, and one
        // that was not saved must not.
        EXPECT_EQ(next == first, stored);
        EXPECT_EQ(UUIDManager::UUID(), next);
        // Gives the rights back after the last case too, so that the folder can be removed
        // afterwards.
        fs::permissions(home(), fs::perms::owner_all, ec);
    }
}

TEST_F(UUIDManagerTest, SavingReplacesInPlaceAndNeverLeavesTheKeyEmpty)
{
    std::string first = UUIDManager::UUID();
    // A save without a usable text is ignored and leaves the stored identifier alone.
    UUIDManager::saveUUID(std::string(""));
    UUIDManager::saveUUID(std::nullopt);
    EXPECT_EQ(UUIDManager::UUID(), first);

    // Were a save a delete followed by an add, a failing add would lose the identifier.
    Keychain::injectStatusForTesting(Keychain::Operation::add, errSecIO);
    UUIDManager::saveUUID(std::string("NEW_ID"));
    EXPECT_EQ(itemsUnderKey(), 1u);
    restart();
    // The value read after the restart comes from the keychain. It also shows that UUID() does not
    // insist on the shape of the identifiers it makes: a stored text without a dash is accepted.
    EXPECT_EQ(UUIDManager::UUID(), "NEW_ID");
}

TEST_F(UUIDManagerTest, LoadingAMissingKeyGivesNothingAndLogsNothing)
{
    SystemLogCapture log;
    // A missing item is the normal first-launch case and stays quiet, unlike an item that cannot
    // be unarchived.
    EXPECT_FALSE(KeyChainManager::load("missing"));
    EXPECT_TRUE(log.lines().empty());

    KeyChainManager::save("k", PlistValue::Array{"a", 1});
    EXPECT_EQ(KeyChainManager::load("k"), PlistValue(PlistValue::Array{"a", 1}));
    KeyChainManager::delete_("k");
    EXPECT_FALSE(KeyChainManager::load("k"));

    // Creates an item first, so that the deletion has something to remove.
    UUIDManager::UUID();
    UUIDManager::deleteUUID();
    EXPECT_EQ(itemsUnderKey(), 0u);
}
} // namespace
