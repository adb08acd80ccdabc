// The password digest at the product's cost: the tests' environment lowers it for speed
// (tests/CMakeLists.txt), so this test puts the product's cost back for its own digests.
#include "devserver/store/PasswordDigest.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The product's cost while it lives: the tests' lowering is put aside and put back.
class ProductCost {
public:
    ProductCost()
    {
        if (const char* set = std::getenv(kName)) {
            saved_ = set;
        }
        ::unsetenv(kName);
    }
    ~ProductCost()
    {
        if (saved_) {
            ::setenv(kName, saved_->c_str(), 1);
        }
    }
    ProductCost(const ProductCost&) = delete;
    ProductCost& operator=(const ProductCost&) = delete;

private:
    static constexpr const char* kName = "VORLIX_PEER_PASSWORD_COST";
    std::optional<std::string> saved_;
};

} // namespace

// A digest names Argon2id at two passes over 19 MiB with a salt of its own, matches its password
// only, and is never the password; one made at the tests' lower cost still matches (the cost is
// read from the digest).
TEST(PasswordDigest, TheProductsDigestIsSlowSaltedAndMatchesItsPasswordOnly)
{
    ProductCost product;
    ::setenv("VORLIX_PEER_PASSWORD_COST", "minimal", 1);
    const std::string lowCost = devserver::passwordDigest("Sesame-open-42");
    ::unsetenv("VORLIX_PEER_PASSWORD_COST");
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
