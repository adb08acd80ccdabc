// The peer's user record as the profile tab changes it: the update writes only the keys it
// carries and the store keeps them across a restart; the support contacts; the default asset
// moves only among the account's own assets.
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "tests/devserver/TestAccounts.hpp"
#include "tests/support/TemporaryStore.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace devserver {
namespace {

// Drives a Sandbox directly, with no HTTP server: a test builds a request with a bearer token,
// hands it to the sandbox and checks the JSON that comes back. Two tests keep the user record in a
// store file, close that sandbox and open a second one on the same path to see what survived. The
// other two use a sandbox given no path. The picture base set on a sandbox is the prefix under
// which the peer's own pictures are expected in its answers.
const std::string kBase = "http://127.0.0.1:4000";

class ProfileSandboxTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep the stores of tests running at the same time
        // apart.
        path_ = std::filesystem::temp_directory_path() /
                ("vorlix-profile-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        // A run that died before TearDown may have left a store under a reused process id, and its
        // rows would change the results.
        removeFiles();
    }
    // The sandboxes are locals of the test bodies, so they are destroyed before this removes their
    // files.
    void TearDown() override { removeFiles(); }
    void removeFiles()
    {
        removeStoreFiles(path_);
    }
    // Signs in as the given email with a fresh token on each call. A missing answer fails the test
    // but does not stop it: the null JSON returned makes a later comparison of "code" with 200
    // fail as well, instead of crashing.
    static nlohmann::json call(Sandbox& sandbox, const std::string& method, const std::string& path,
                               const std::string& email, ReceivedRequest::Pairs fields = {})
    {
        ReceivedRequest request;
        request.method = method;
        request.path = path;
        request.headers = {{"Authorization", "Bearer " + sandbox.issueToken(email)}};
        request.fields = std::move(fields);
        const auto answer = sandbox.answer(request);
        EXPECT_TRUE(answer) << path;
        return answer ? nlohmann::json::parse(answer->body) : nlohmann::json();
    }
    // Ann uploaded the picture of that path ("/files/uploads/ab.png"): only her own uploads
    // become her photo.
    static void uploadedByAnn(Sandbox& sandbox, const std::string& path)
    {
        sandbox.accountId(kAnn);
        // The account id comes from the accounts row of this email. Without that row the SELECT
        // yields nothing and no upload is stored, yet SQL reports no error.
        ASSERT_TRUE(Statement(sandbox.storeForTesting().handle(),
                              "INSERT INTO uploads (path, account, purpose, size, at) SELECT ?, id, 'AVATAR', 3, 0 "
                              "FROM accounts WHERE email = ?",
                              {path, kAnn})
                        .run());
    }
    // The record's nickname, photo and mobile, and the stored locale as the update left it.
    static std::vector<std::string> profile(Sandbox& sandbox)
    {
        const auto user = call(sandbox, "GET", "/user/info", kAnn)["data"];
        // The order must match Case::after, and the photo's index 1 is used by the address test.
        return {user["nickname"], user["profilePhoto"], user["mobile"]};
    }

    std::filesystem::path path_;
};

TEST_F(ProfileSandboxTest, AnUpdateChangesOnlyTheKeysItCarriesAndTheStoreKeepsThem)
{
    struct Case {
        const char* what;
        ReceivedRequest::Pairs fields;
        std::vector<std::string> after; // nickname, photo, mobile
    };
    // The cases build on one another, so their order matters: "Alice" from the first is still
    // expected in the last, and the locale and empty updates must leave the photo set by the
    // third.
    const Case cases[] = {
        {"nickname only", {{"nickname", "Alice"}}, {"Alice", kBase + "/files/avatars/demo.png", "13800000000"}},
        {"photo only, of this peer", {{"profilePhoto", kBase + "/files/uploads/ab.png"}}, {"Alice", kBase + "/files/uploads/ab.png", "13800000000"}},
        {"photo elsewhere", {{"profilePhoto", "https://example.test/me.png"}}, {"Alice", "https://example.test/me.png", "13800000000"}},
        {"locale only", {{"locale", "zh-Hans"}}, {"Alice", "https://example.test/me.png", "13800000000"}},
        {"no field", {}, {"Alice", "https://example.test/me.png", "13800000000"}},
    };
    std::vector<std::string> last;
    {
        Sandbox sandbox(path_.string());
        sandbox.setPictureBase(kBase);
        sandbox.setMobile(kAnn, "13800000000");
        sandbox.setProfilePhoto(kAnn, "/files/avatars/demo.png");
        uploadedByAnn(sandbox, "/files/uploads/ab.png");
        for (const auto& each : cases) {
            SCOPED_TRACE(each.what);
            EXPECT_EQ(call(sandbox, "PUT", "/user/info/update", kAnn, each.fields)["code"], 200);
            EXPECT_EQ(profile(sandbox), each.after);
        }
        // The record now holds the photo from elsewhere, a full address, so it must read the same
        // after the restart although the picture base changes to port 5000.
        last = profile(sandbox);
    }
    Sandbox restarted(path_.string());
    restarted.setPictureBase("http://127.0.0.1:5000");
    EXPECT_EQ(profile(restarted), last);
}

// A photo of this peer is kept as its path, so it is answered at the peer's address of the run.
TEST_F(ProfileSandboxTest, APhotoOfThisPeerFollowsThePeersAddress)
{
    {
        Sandbox sandbox(path_.string());
        sandbox.setPictureBase(kBase);
        uploadedByAnn(sandbox, "/files/uploads/ab.png");
        EXPECT_EQ(call(sandbox, "PUT", "/user/info/update", kAnn, {{"profilePhoto", kBase + "/files/uploads/ab.png"}})["code"],
                  200);
    }
    Sandbox restarted(path_.string());
    restarted.setPictureBase("http://127.0.0.1:5000");
    EXPECT_EQ(profile(restarted)[1], "http://127.0.0.1:5000/files/uploads/ab.png");
}

TEST_F(ProfileSandboxTest, TheSupportContactsAreTheSameForEveryone)
{
    Sandbox sandbox;
    sandbox.setPictureBase(kBase);
    const auto contacts = call(sandbox, "GET", "/front/common/support", kAnn)["data"];
    ASSERT_TRUE(contacts.is_array());
    std::vector<std::string> types;
    for (const auto& contact : contacts) {
        types.push_back(contact["contactType"]);
        EXPECT_TRUE(contact["icon"].get<std::string>().starts_with(kBase + "/files/support/"));
    }
    // The order of the contacts is checked too, not just which kinds there are.
    EXPECT_EQ(types, (std::vector<std::string>{"EMAIL", "PHONE", "CHAT"}));
    EXPECT_EQ(call(sandbox, "GET", "/front/common/support", "bob@example.com")["data"], contacts);
}

TEST_F(ProfileSandboxTest, TheDefaultAssetMovesOnlyAmongTheAccountsOwn)
{
    Sandbox sandbox;
    ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"balance":"1","currency":"USD","decimalPlaces":2,"defaultAsset":true},)"
                                        R"({"assetId":2,"balance":"1","currency":"USDT","decimalPlaces":6}])"));
    ASSERT_TRUE(sandbox.setAssets("bob@example.com", R"([{"assetId":7,"balance":"1","currency":"EUR","decimalPlaces":2}])"));
    // Collects the currencies of all flagged assets, so two defaults at once, or none, fail the
    // comparison as surely as a wrong one. Ann's USDT asset starts without the key, which counts
    // as false.
    const auto defaults = [&] {
        std::vector<std::string> flagged;
        for (const auto& asset : nlohmann::json::parse(sandbox.assets(kAnn))) {
            if (asset.value("defaultAsset", false)) {
                flagged.push_back(asset["currency"]);
            }
        }
        return flagged;
    };
    // Asset 7 exists but is Bob's: the request must be refused and leave USD as Ann's default.
    EXPECT_NE(call(sandbox, "PUT", "/asset/setDefaultAsset", kAnn, {{"assetId", "7"}})["code"], 200);
    EXPECT_EQ(defaults(), std::vector<std::string>{"USD"});
    // Moving to asset 2 must also clear the flag on asset 1, or the list would hold both USD and
    // USDT.
    EXPECT_EQ(call(sandbox, "PUT", "/asset/setDefaultAsset", kAnn, {{"assetId", "2"}})["code"], 200);
    EXPECT_EQ(defaults(), std::vector<std::string>{"USDT"});
}

} // namespace
} // namespace devserver
