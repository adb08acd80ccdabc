// The USDT networks' addresses: TRC20 by its base58check checksum and version, ERC20 and BEP20
// by their digits and, in mixed case, their EIP-55 checksum; the one spelling of an EVM address.
#include "protocol/CryptoAddress.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CryptoAddress, ATronAddressIsTakenOnlyWithItsVersionAndChecksum)
{
    struct Case {
        const char* address;
        bool taken;
    };
    const Case cases[] = {
        {"TJRabPrwbZy45sbavfcjinPJC18kjpRTv8", true},
        {"TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE", true},
        {"TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t", true},
        {"T9yD14Nj9j7xAB4dbGeiX9h8unkKHxuWwb", true},  // the account of 20 zero bytes
        {"TJRabxrwbZy45sbavfcjinPJC18kjpRTv8", false}, // one character changed
        {"TJRabPrwbZy45sbavfcjinPJC18kjpRTv9", false}, // the last one changed
        {"TKRabPrwbZy45sbavfcjinPJC18kjpRTv8", false}, // the second one changed
        {"TJRabPrwbZy45sbavfcjinPJC18kjpRTv7", false}, // the checksum's last byte flipped
        {"ThmBaWAEJkRvuJjfx5x4Cuf5pWPhUfLAnu", false}, // version 0x42, its checksum right
        {"Su5ycHZetPWBGSTVuFHREf7WZVsozm2DH1", false}, // version 0x40
        {"T111111111111111111111111111111111", false}, // of the shape, version 0
        {"Tzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", false}, // past 25 bytes
        {"TJRabPrwbZy45sbavfcjinPJC18kjpRTv", false},  // one short
        {"TJRabPrwbZy45sbavfcjinPJC18kjpRTv0", false}, // 0 is no base-58 digit
        {"tjrabprwbzy45sbavfcjinpjc18kjprtv8", false}, // base 58 has case
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isCryptoAddress(AddressShape::tron, c.address), c.taken) << c.address;
        EXPECT_FALSE(isCryptoAddress(AddressShape::evm, c.address)) << c.address;
    }
    EXPECT_EQ(tronAddress(Data(20, 0)), "T9yD14Nj9j7xAB4dbGeiX9h8unkKHxuWwb");
    Data counting;
    for (std::uint8_t i = 1; i <= 20; ++i) counting.push_back(i);
    EXPECT_EQ(tronAddress(counting), "TA4Y62o6YC2Zsck9rZVGTvqW1AQ7X9zTnj");
    EXPECT_TRUE(isCryptoAddress(AddressShape::tron, tronAddress(counting)));
}

TEST(CryptoAddress, AnEvmAddressIsReadWithoutCaseAndAMixedOneByItsChecksum)
{
    struct Case {
        const char* address;
        bool taken;
        const char* canonical; // "" for the address as it came
    };
    const Case cases[] = {
        // EIP-55's own examples, and the same addresses in one case.
        {"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", true, ""},
        {"0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359", true, ""},
        {"0xdbF03B407c01E7cD3CBea99509d93f8DDDC8C6FB", true, ""},
        {"0xD1220A0cf47c7B9Be7A2E6BA89F429762e7b9aDb", true, ""},
        {"0x52908400098527886E0F7030069857D2E4169EE7", true, ""},
        {"0xde709f2102306220921060314715629080e2fb77", true, "0xde709f2102306220921060314715629080e2fb77"},
        {"0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed", true, "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"},
        {"0x5AAEB6053F3E94C9B9A09F33669435E7EF1BEAED", true, "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"},
        // Mixed case against the checksum: one letter's case flipped, then another.
        {"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeD", false, ""},
        {"0x5AAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", false, ""},
        {"0xfb6916095ca1df60bB79Ce92cE3Ea74c37c5d359", false, ""},
        // Not of the shape.
        {"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeg", false, ""},
        {"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAe", false, ""},
        {"0X5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", false, ""},
        {"5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed00", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isCryptoAddress(AddressShape::evm, c.address), c.taken) << c.address;
        EXPECT_EQ(canonicalAddress(c.address), *c.canonical ? c.canonical : c.address) << c.address;
    }
    EXPECT_EQ(canonicalAddress("TJRabPrwbZy45sbavfcjinPJC18kjpRTv8"), "TJRabPrwbZy45sbavfcjinPJC18kjpRTv8");
    EXPECT_EQ(addressShapeOf("TRC20"), AddressShape::tron);
    EXPECT_EQ(addressShapeOf("ERC20"), AddressShape::evm);
    EXPECT_EQ(addressShapeOf("BEP20"), AddressShape::evm);
    EXPECT_EQ(addressShapeOf("trc20"), std::nullopt);
}

} // namespace
