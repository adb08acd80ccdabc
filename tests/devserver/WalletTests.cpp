// The peer's wallet endpoints that no list screen needs: some assets by their ids, and the
// region list at its second path.
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/SandboxCall.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace devserver {
namespace {

// Ann holds assets 1 to 3 and Bob asset 9, all read with Ann's token. Comparing the balances as a
// list checks both which assets come back and their order.
TEST(WalletSandbox, SomeAssetsByTheirIdsOnlyTheAccountsOwn)
{
    Sandbox sandbox;
    ASSERT_TRUE(sandbox.setAssets("ann@example.com", R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"5.00"},
        {"assetId":2,"currency":"EUR","decimalPlaces":2,"balance":"6.00"},
        {"assetId":3,"currency":"USDT","decimalPlaces":6,"balance":"7.000000"}])"));
    ASSERT_TRUE(sandbox.setAssets("bob@example.com", R"([{"assetId":9,"currency":"USD","balance":"1"}])"));
    const std::string token = sandbox.issueToken("ann@example.com");
    const struct {
        std::string ids;
        std::vector<std::string> balances;
    } cases[] = {
        {"3,1", {"5.00", "7.000000"}}, // in the list's order
        {"2", {"6.00"}},
        {"2,x,,99,9", {"6.00"}}, // no such asset, or another account's
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids);
        // The ids travel as one comma-separated parameter. In "2,x,,99,9" the text, the empty
        // item, the unknown 99 and Bob's 9 drop out without failing the request, which leaves
        // 6.00. An empty parameter selects nothing, not the whole list.
        const auto envelope = callSandbox(sandbox, "GET", "/asset/balances", token, {}, {{"assetIds", c.ids}});
        ASSERT_EQ(envelope["code"], 200);
        std::vector<std::string> balances;
        for (const auto& asset : envelope["data"]) {
            balances.push_back(asset["balance"]);
        }
        EXPECT_EQ(balances, c.balances);
    }
}

TEST(WalletSandbox, TheRegionCodesAreTheRegionList)
{
    Sandbox sandbox;
    const std::string token = sandbox.issueToken("ann@example.com");
    const auto codes = callSandbox(sandbox, "GET", "/common/region/code", token);
    EXPECT_EQ(codes["code"], 200);
    // Keeps the comparison below from passing on two empty lists.
    EXPECT_GT(codes["data"].size(), 200u);
    // Whole envelopes are compared, so the code and every other field must match too.
    EXPECT_EQ(codes, callSandbox(sandbox, "GET", "/user/info/identity/region/list", token));
}

} // namespace
} // namespace devserver
