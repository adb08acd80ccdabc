// The password digest at the product's cost: the test programs lower it for speed
// (tests/support/peer/LeastPasswordCost.cpp), so this test puts the product's cost back for its
// own digests.
#include "devserver/store/PasswordDigest.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using devserver::PasswordCost;

// The product's cost while it lives; the test programs' least cost after.
class ProductCost {
public:
    ProductCost() { devserver::setPasswordCostForTesting(PasswordCost::product); }
    ~ProductCost() { devserver::setPasswordCostForTesting(PasswordCost::leastForTests); }
    ProductCost(const ProductCost&) = delete;
    ProductCost& operator=(const ProductCost&) = delete;
};

} // namespace

// A digest names Argon2id at two passes over 19 MiB with a salt of its own, matches its password
// only, and is never the password; one made at the tests' lower cost still matches (the cost is
// read from the digest).
TEST(PasswordDigest, TheProductsDigestIsSlowSaltedAndMatchesItsPasswordOnly)
{
    const std::string lowCost = devserver::passwordDigest("Sesame-open-42");
    ProductCost product;
    const std::string digest = devserver::passwordDigest("Sesame-open-42");
    EXPECT_EQ(digest.rfind("$argon2id$v=19$m=19456,t=2,p=1$", 0), 0u) << digest;
    EXPECT_NE(devserver::passwordDigest("Sesame-open-42"), digest) << "a salt of its own";
    EXPECT_EQ(digest.find("Sesame-open-42"), std::string::npos);
    EXPECT_TRUE(devserver::passwordMatches(digest, "Sesame-open-42"));
    EXPECT_TRUE(devserver::passwordMatches(lowCost, "Sesame-open-42"));
    const std::string wrongs[] = {"sesame-open-42", "Sesame-open-4", "", std::string("Sesame-open-42\0", 15)};
    for (const std::string& wrong : wrongs) {
        EXPECT_FALSE(devserver::passwordMatches(digest, wrong)) << wrong;
    }
    EXPECT_FALSE(devserver::passwordMatches("Sesame-open-42", "Sesame-open-42")) << "a password kept in clear is no digest";
    EXPECT_FALSE(devserver::passwordMatches("", "")) << "an account without a password";
}

// The interim form of a password a store of before kept in clear: keyed with the store's key and
// salted, so it matches its password under that key only, two of one password differ, and it
// holds neither the password nor anything that matches without the key.
TEST(PasswordDigest, TheInterimFormMatchesItsPasswordUnderItsKeyOnly)
{
    const std::string key(32, 'k');
    const std::string interim = devserver::interimPasswordDigest(key, "Sesame-open-42");
    EXPECT_TRUE(devserver::isInterimPasswordDigest(interim));
    EXPECT_FALSE(devserver::isPasswordDigest(interim));
    EXPECT_EQ(interim.find("Sesame-open-42"), std::string::npos);
    EXPECT_NE(devserver::interimPasswordDigest(key, "Sesame-open-42"), interim) << "a salt of its own";
    EXPECT_TRUE(devserver::interimPasswordMatches(key, interim, "Sesame-open-42"));
    EXPECT_FALSE(devserver::interimPasswordMatches(std::string(32, 'j'), interim, "Sesame-open-42")) << "another key";
    for (const std::string wrong : {"sesame-open-42", "Sesame-open-4", ""}) {
        EXPECT_FALSE(devserver::interimPasswordMatches(key, interim, wrong)) << wrong;
    }
    EXPECT_FALSE(devserver::interimPasswordMatches(key, "Sesame-open-42", "Sesame-open-42")) << "clear text is no form";
    EXPECT_FALSE(devserver::passwordMatches(interim, "Sesame-open-42")) << "no slow digest";
}
