#include "platform/security/Cryptor.hpp"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace {

// The EVP cipher for an algorithm, mode and key length; nullptr when the combination is not
// one the platform offers. All of these live in OpenSSL's default provider.
const EVP_CIPHER* cipherFor(CCAlgorithm alg, bool ecb, std::size_t keyLength)
{
    if (alg == kCCAlgorithm3DES) {
        return keyLength == kCCKeySize3DES ? (ecb ? EVP_des_ede3_ecb() : EVP_des_ede3_cbc()) : nullptr;
    }
    if (alg == kCCAlgorithmAES128) {
        switch (keyLength) {
        case kCCKeySizeAES128:
            return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
        case kCCKeySizeAES192:
            return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
        case kCCKeySizeAES256:
            return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
        default:
            return nullptr;
        }
    }
    return nullptr;
}

CCCryptResult failure(CCCryptorStatus status)
{
    return {status, {}};
}

} // namespace

CCCryptResult CCCrypt(CCOperation op, CCAlgorithm alg, CCOptions options, const Data& key,
                      const std::optional<Data>& iv, const Data& dataIn)
{
    if (op != kCCEncrypt && op != kCCDecrypt) {
        return failure(kCCParamError);
    }
    const bool ecb = (options & kCCOptionECBMode) != 0;
    const bool padding = (options & kCCOptionPKCS7Padding) != 0;
    const EVP_CIPHER* cipher = cipherFor(alg, ecb, key.size());
    if (!cipher) {
        return failure(kCCParamError);
    }
    const auto blockSize = static_cast<std::size_t>(EVP_CIPHER_get_block_size(cipher));
    Data zeroIV(blockSize, 0);
    const std::uint8_t* ivBytes = nullptr;
    if (!ecb) {
        if (iv && iv->size() != blockSize) {
            return failure(kCCParamError);
        }
        ivBytes = iv ? iv->data() : zeroIV.data();
    }
    if (dataIn.size() > static_cast<std::size_t>(INT_MAX) - blockSize) {
        return failure(kCCParamError);
    }
    // Checked here rather than left to EVP so that the status names the actual fault.
    if (dataIn.size() % blockSize != 0 && (op == kCCDecrypt || !padding)) {
        return failure(kCCAlignmentError);
    }

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) {
        return failure(kCCMemoryFailure);
    }
    // EVP takes the key bytes as they are: no parity fixing, no weak-key check.
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), ivBytes, op == kCCEncrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0) != 1) {
        return failure(kCCParamError);
    }

    Data out(dataIn.size() + blockSize);
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, dataIn.data(), static_cast<int>(dataIn.size())) != 1) {
        return failure(kCCParamError);
    }
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalWritten) != 1) {
        // Input length was checked above, so a failing final step is bad padding.
        return failure(op == kCCDecrypt ? kCCDecodeError : kCCParamError);
    }
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return {kCCSuccess, std::move(out)};
}
