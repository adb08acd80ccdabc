// The receive-code decipher: any text a scanned code may hold, through AESEncryptor::decrypt.
//
// Properties: garbage fails cleanly (no crash, nothing read past the text); a text that
// deciphers is exactly what enciphering its plain text gives again (upper case, an odd length
// read with its implied leading zero), so no two codes read as one; and any UTF-8 text
// enciphers to a code that deciphers back to it.
#include "app/encrypt/AESEncryptor.hpp"
#include "fuzz/support/FuzzCheck.hpp"
#include "platform/foundation/TextServices.hpp"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::asText(data, size);
    const std::string text(input);

    if (auto plain = AESEncryptor::decrypt(text)) {
        fuzz::check(text_services::isValidUTF8(*plain), "a deciphered code is UTF-8", input);
        std::string canonical = text.size() % 2 == 1 ? "0" + text : text;
        for (auto& c : canonical) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        fuzz::check(AESEncryptor::encrypt(*plain) == canonical, "a deciphered code is the code of its text", input);
    }
    if (text_services::isValidUTF8(text)) {
        const std::string code = AESEncryptor::encrypt(text);
        fuzz::check(!code.empty() && AESEncryptor::decrypt(code) == text, "a text's code deciphers to the text", input);
    }
    if (auto bytes = AESEncryptor::convertHexStrToData(text)) {
        const std::string hex = AESEncryptor::convertDataToHexStr(*bytes);
        fuzz::check(AESEncryptor::convertHexStrToData(hex) == bytes, "hexadecimal reads back", input);
    }
    return 0;
}
