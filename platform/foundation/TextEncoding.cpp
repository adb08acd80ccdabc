#include "platform/foundation/TextEncoding.hpp"

#include "platform/foundation/TextServices.hpp"

#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>

namespace text_encoding {

namespace {

struct CloseConverter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

Converter open(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return converter;
}

// Every byte sequence that does not read as a character becomes U+FFFD (ICU's own substitute
// is U+001A for some single-byte encodings, a control character where a page had a letter).
void replacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) {
        return; // reset, close, clone: nothing to write
    }
    static const UChar replacement = 0xFFFD;
    *status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

} // namespace

std::optional<std::string> converterName(std::string_view label)
{
    const std::string name(label);
    if (name.empty() || name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    auto converter = open(name.c_str());
    if (!converter) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const char* found = ucnv_getName(converter.get(), &status);
    if (U_FAILURE(status) || !found) {
        return std::nullopt;
    }
    return std::string(found);
}

std::string decoded(std::string_view bytes, const std::string& name, bool complete)
{
    auto converter = open(name.c_str());
    if (!converter) {
        converter = open("UTF-8");
    }
    if (!converter) {
        return text_services::validUTF8(bytes);
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), replacementCharacter, nullptr, nullptr, nullptr, &status);
    icu::UnicodeString text;
    const char* source = bytes.data();
    const char* const end = bytes.data() + bytes.size();
    UChar chunk[8192];
    // Read in chunks; with `complete` false, a character cut through at the end stays in the
    // converter and is never written.
    do {
        UChar* target = chunk;
        status = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, chunk + std::size(chunk), &source, end, nullptr, complete, &status);
        text.append(chunk, static_cast<int32_t>(target - chunk));
    } while (status == U_BUFFER_OVERFLOW_ERROR);
    if (U_FAILURE(status)) {
        return text_services::validUTF8(bytes);
    }
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace text_encoding
