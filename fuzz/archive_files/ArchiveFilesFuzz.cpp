// The user-defaults and keychain files as a crash, a full disk or another program may leave
// them: any bytes as the file, read by UserDefaults and the keychain through readWholeFile and
// NSKeyedUnarchiver::unarchiveObject.
//
// Input: one byte (low bit: the keychain file, else the defaults file), then the file's bytes.
// Properties: reading never crashes, and a damaged file reads as empty; an archive that reads
// writes bytes that read back to the same archive; the defaults hold exactly the dictionary
// the file holds, and after a write they read back from the new file with the old values
// kept; the keychain reads the same items from one file twice, and after an added item reads
// them back from the new file with that item last.
#include "fuzz/support/FuzzCheck.hpp"
#include "fuzz/support/ScratchProcess.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/KeyedArchive.hpp"
#include "platform/foundation/NSException.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/security/Keychain.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>

namespace {

std::optional<PlistValue> unarchived(const Data& bytes)
{
    try {
        return NSKeyedUnarchiver::unarchiveObject(bytes);
    } catch (const NSException&) {
        return std::nullopt;
    }
}

void writeRaw(const std::filesystem::path& path, const Data& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void checkDefaults(const Data& bytes, const std::optional<PlistValue>& root, std::string_view input)
{
    const auto path = appDataFolder() / "defaults";
    writeRaw(path, bytes);
    const auto read = readWholeFile(path);
    fuzz::check(read.status == FileReadResult::Status::ok && read.data == bytes, "the file reads whole", input);

    const PlistValue::Dictionary expected =
        root && root->asDictionary() ? *root->asDictionary() : PlistValue::Dictionary{};
    UserDefaults defaults(path);
    for (const auto& [key, value] : expected) {
        auto held = defaults.objectForKey(key);
        fuzz::check(held && NSKeyedArchiver::archivedData(*held) == NSKeyedArchiver::archivedData(value),
                    "the defaults hold the file's values", input);
    }
    defaults.set(PlistValue(std::string("written")), "fuzz.key");
    UserDefaults reread(path);
    fuzz::check(reread.stringForKey("fuzz.key") == "written", "a written value reads back", input);
    for (const auto& [key, value] : expected) {
        if (key != "fuzz.key") {
            auto held = reread.objectForKey(key);
            fuzz::check(held && NSKeyedArchiver::archivedData(*held) == NSKeyedArchiver::archivedData(value),
                        "a write keeps the other values", input);
        }
    }
}

void checkKeychain(const Data& bytes, std::string_view input)
{
    resetProcessState();
    ConsoleLogger::shared().setMinimumLevel(LogLevel::warning);
    writeRaw(appDataFolder() / "keychain", bytes);
    const auto items = Keychain::allItemsForTesting();
    resetProcessState();
    ConsoleLogger::shared().setMinimumLevel(LogLevel::warning);
    fuzz::check(Keychain::allItemsForTesting() == items, "the keychain reads the same items twice", input);

    const PlistValue::Dictionary added{{kSecClass, PlistValue(kSecClassGenericPassword)},
                                       {kSecAttrService, PlistValue("fuzz.service")},
                                       {kSecAttrAccount, PlistValue("fuzz.account")},
                                       {kSecValueData, PlistValue(Data{1, 2, 3})}};
    const OSStatus status = SecItemAdd(added);
    resetProcessState();
    ConsoleLogger::shared().setMinimumLevel(LogLevel::warning);
    const auto after = Keychain::allItemsForTesting();
    if (status == errSecSuccess) {
        fuzz::check(after.size() == items.size() + 1 && std::equal(items.begin(), items.end(), after.begin()) &&
                        after.back().data == Data({1, 2, 3}),
                    "an added item is written after the items read", input);
    } else {
        fuzz::check(after == items, "a refused add leaves the items as read", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::useScratchProcess();
    const auto input = fuzz::asText(data, size);
    if (size < 1) {
        return 0;
    }
    const Data bytes(data + 1, data + size);
    const auto root = unarchived(bytes);
    if (root) {
        const Data written = NSKeyedArchiver::archivedData(*root);
        const auto again = unarchived(written);
        fuzz::check(again && NSKeyedArchiver::archivedData(*again) == written, "a written archive reads back", input);
    }
    if ((data[0] & 1) != 0) {
        checkKeychain(bytes, input);
    } else {
        checkDefaults(bytes, root, input);
    }
    return 0;
}
