#pragma once
// The install identifier: a random identifier created on first use and kept in the keychain,
// so that it survives restarts (and, on the phone, reinstalls). Its form is a version-4 UUID in
// upper case with "_" in place of every "-", 36 characters.
//
// Every read of one run gives the same text. When the keychain cannot keep a new identifier (a
// data folder that cannot be written), the identifier is made once and held in memory until the
// process ends (resetProcessState() forgets it); the next run makes another.
#include <optional>
#include <string>
#include <string_view>

class UUIDManager {
public:
    // The install identifier, created and stored on first use; reads are serialised.
    static std::string UUID();
    // The keychain key of the identifier: md5(bundle identifier + ".uuid"), computed each call.
    static std::string uuidKey();
    // Stores the text under uuidKey(); an absent or empty text is ignored.
    static void saveUUID(const std::optional<std::string>& uuid);
    // Removes the stored identifier, and the one held in memory.
    static void deleteUUID();
    // MD5 of the text's bytes up to the first NUL, as 32 lower-case hexadecimal digits.
    static std::string tml_md5String(std::string_view text);

    UUIDManager() = delete;
};
