// The profile tab inside the real tab bar against the server peer: the header and the rows as
// the user's record, identity status and assets make them, what each row opens, the default
// currency, the photo change, and the header's taps.
#include "app/account/UserManager.hpp"
#include "app/account/kyc/KycViewController.hpp"
#include "app/common/ReloadThrottle.hpp"
#include "app/extensions/UIColorHex.hpp"
#include "app/popup/BasePopupView.hpp"
#include "app/popup/BasePopupViewGroup.hpp"
#include "app/profile/ProfileViewController.hpp"
#include "app/profile/ServiceViewController.hpp"
#include "app/profile/setting/SettingViewController.hpp"
#include "app/profile/view/ProfileCell.hpp"
#include "app/profile/view/ProfileHeader.hpp"
#include "app/resources/R.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/InfoChangeViewController.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/components/PhotoPreviewSheet.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/shell/ShellTest.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

const char* const kAnn = "ann@example.com"; // the account ShellTest signs in
const char* const kSetDefault = "/asset/setDefaultAsset";
const char* const kUpdate = "/user/info/update";
const char* const kUpload = "/common/upload";

// USDT first and not the default, then USD, the default.
const char* const kAssets =
    R"([{"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":6,"defaultAsset":false,"type":"CRYPTO_CURRENCY"},)"
    R"({"assetId":1,"balance":"100.5","currency":"USD","decimalPlaces":2,"defaultAsset":true,"type":"FIAT_CURRENCY"}])";

// One table row as a person sees it: left text, right text and the right text's colour as hex. A
// Row with three empty strings stands for a row that could not be read or found, so it fails
// against an expected row with a title.
struct Row {
    std::string title, content, colour;
    bool operator==(const Row&) const = default;
};

// Lets GoogleTest print a failed comparison as readable text, for example "KYC | Approved |
// #00B18D".
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.title << " | " << row.content << " | " << row.colour;
}

class ProfileTabTest : public ShellTest {
protected:
    // Prepares the peer's records but neither signs in nor launches. Tests call showProfile()
    // themselves, so they can still change a record first, as the test without a photo does.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(sandbox().setAssets(kAnn, kAssets));
        sandbox().setNickname(kAnn, "Alice");
        sandbox().setMobile(kAnn, "13800000000");
        sandbox().setProfilePhoto(kAnn, "/files/avatars/demo.png");
        sandbox().setIdentityStatus(kAnn, "PENDING_REVIEW", "");
    }

    // Signed in with the tab bar at the root, then the "Me" tab tapped.
    void showProfile()
    {
        // Goes from sign-in to the open profile tab and fills the three fields at the end of this
        // class, which stay null until then. Tests and helpers that use them need this call first.
        signIn();
        launch();
        settle();
        tabBar = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
        navigation = std::dynamic_pointer_cast<UINavigationController>(tabBar->viewControllers().at(3));
        profile = std::dynamic_pointer_cast<ProfileViewController>(navigation->viewControllers().front());
        // The tab bar's items need their frames before a synthetic touch can hit one.
        keyWindow()->layoutIfNeeded();
        synthetic_touches::tap(tabBar->tabBar()->itemViews().at(3));
        settle();
        keyWindow()->layoutIfNeeded();
        ToastCenter::shared().clearRecords();
        // Toasts and requests of the launch are forgotten here, so the counts in the tests start
        // at zero once the tab is open.
        server.clearReceived();
    }
    void settle()
    {
        // Image loads are counted apart from requests, so both must reach zero before the avatar
        // can be checked. drain() then runs what the answers have queued.
        EXPECT_TRUE(waitFor([] {
            return HTTPClient::shared().requestsInFlight() == 0 && RemoteImageLoader::shared().loadsInFlight() == 0;
        }));
        drain();
    }

    // Every row of the table, in order, each brought into sight to be read.
    std::vector<std::pair<IndexPath, Row>> rowsWithPaths()
    {
        // Reads the table through its cells, not its data, so the tests see what is really drawn.
        // The paths are returned with the texts so that tapRow() can tap what it found.
        std::vector<std::pair<IndexPath, Row>> shown;
        auto table = profile->table();
        for (int section = 0; section < table->numberOfSections(); ++section) {
            for (int index = 0; index < table->numberOfRows(section); ++index) {
                const IndexPath path{.section = section, .row = index};
                // A table view has cells just for the rows in sight, so a row is scrolled in and
                // laid out before cellForRow() is asked for it.
                table->scrollToRow(path, UITableViewScrollPosition::none, false);
                keyWindow()->layoutIfNeeded();
                auto cell = table->cellForRow(path);
                auto labels = cell ? findAll<UILabel>(cell) : std::vector<std::shared_ptr<UILabel>>{};
                // Sorts by horizontal position, because the order in which labels are found need
                // not match the order on screen. With labels at x = 300 and x = 16, the one at 16
                // becomes the title and the other the content.
                std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a->frame().origin.x < b->frame().origin.x; });
                // A missing cell or one with fewer than two labels gives an empty Row instead of
                // being skipped, so the result keeps one entry for each table row and a comparison
                // shows where the gap is.
                shown.push_back({path, labels.size() < 2 ? Row{} : Row{labels[0]->text().value_or(""), labels[1]->text().value_or(""),
                                                                    hexString(labels[1]->textColor())}});
            }
        }
        return shown;
    }
    std::vector<Row> rows()
    {
        std::vector<Row> shown;
        for (const auto& [path, row] : rowsWithPaths()) {
            shown.push_back(row);
        }
        return shown;
    }
    Row row(const std::string& title)
    {
        // Returns the first row with this title. If there is none the result is an empty Row,
        // which fails the caller's comparison rather than stopping the test.
        for (const auto& [path, each] : rowsWithPaths()) {
            if (each.title == title) {
                return each;
            }
        }
        return {};
    }
    void tapRow(const std::string& title)
    {
        // Walks a finished copy of the rows, so a tap that reloads the table cannot disturb the
        // loop. It returns after the first match.
        for (const auto& [path, each] : rowsWithPaths()) {
            if (each.title == title) {
                list_drivers::tapRow(profile->table(), path);
                drain();
                return;
            }
        }
        // A title that is not found is reported as a failure; otherwise a test expecting "nothing
        // happens" would pass without any tap.
        ADD_FAILURE() << "no row " << title;
    }
    std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }
    void back()
    {
        RunLoop::main().advance(1);
        drain();
        navigation->popViewController(false);
        // The tab coming back into sight may send requests of its own, so this waits for the
        // answers and not just for queued work.
        settle();
    }
    std::shared_ptr<UIView> header() const { return profile->header(); }

    // Opens the currency sheet and picks the row showing `currency`.
    void pickCurrency(const std::string& currency)
    {
        // Goes the way a person does: taps the Currency row, takes the first open popup and looks
        // for a table in it. The ASSERTs leave this helper alone, so the calling test goes on and
        // its own checks fail too.
        tapRow("Currency");
        auto popups = BasePopupViewGroup::shared().views();
        ASSERT_FALSE(popups.empty());
        auto sheet = find<UITableView>(std::shared_ptr<UIView>(popups.front()));
        ASSERT_TRUE(sheet);
        for (int index = 0; index < sheet->numberOfRows(0); ++index) {
            auto cell = sheet->cellForRow({.section = 0, .row = index});
            // Finds the row by its text, not its position, so callers do not depend on the order
            // of the assets. A null cell, for a row out of sight, is passed over.
            if (cell && findLabel(cell, currency)) {
                list_drivers::tapRow(sheet, {.section = 0, .row = index});
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no row " << currency;
    }
    std::string storedDefault()
    {
        // Reads the peer's record, not the app's, so a test can tell a change that was stored from
        // one that is merely displayed.
        const auto assets = nlohmann::json::parse(sandbox().assets(kAnn));
        for (const auto& asset : assets) {
            // An asset without a "defaultAsset" key counts as not the default; some of the lists
            // in this file leave the key out.
            if (asset.value("defaultAsset", false)) {
                return asset.value("currency", "");
            }
        }
        return "";
    }

    std::shared_ptr<BaseTabBarController> tabBar;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<ProfileViewController> profile;
};

TEST_F(ProfileTabTest, TheHeaderAndRowsShowTheUser)
{
    showProfile();
    const std::string id = std::to_string(UserManager::manager().user()->id);
    EXPECT_TRUE(findLabel(header(), "Alice"));
    EXPECT_TRUE(findLabel(header(), "ID " + id));
    auto avatar = std::static_pointer_cast<ProfileHeader>(header())->avatarImageView();
    // The peer was given a bare path in SetUp(), yet the avatar is loaded from a full address made
    // of the server's base and that path.
    EXPECT_EQ(RemoteImageLoader::shared().imageURL(*avatar)->absoluteString(), server.baseURL() + "/files/avatars/demo.png");
    EXPECT_TRUE(avatar->image());
    // Compares the whole table at once, so a row that is added, missing or moved fails as well as
    // a wrong text. "Reviewing" comes from PENDING_REVIEW and "USD" from the second asset, which
    // shows that the row follows the default flag and not the first place.
    EXPECT_EQ(rows(), (std::vector<Row>{{"Phone Number", "13800000000", "#999999"},
                                        {"Email", kAnn, "#999999"},
                                        {"KYC", "Reviewing", "#999999"},
                                        {"Receive Code", "", "#999999"},
                                        {"Currency", "USD", "#999999"},
                                        {"Invite Friends", "Earn $10", "#EBAC01"},
                                        {"Customer Service", "", "#999999"},
                                        {"H5 test page", "mobile_web/testindex/ ", "#999999"}}));
}

TEST_F(ProfileTabTest, EachServiceRowOpensItsScreen)
{
    int receiveCodes = 0;
    // Replaces the wallet's opener with a counter, so the tap on Receive Code is seen as a call.
    // No back() is needed after it.
    walletOpeners().receiveCode = [&] { ++receiveCodes; };
    showProfile();

    tapRow("KYC");
    auto result = std::dynamic_pointer_cast<ResultViewController>(top());
    ASSERT_TRUE(result);
    EXPECT_TRUE(findLabel(result->view(), "Submission Successful!"));
    EXPECT_TRUE(find<UIImageView>(result->view(), [](const UIImageView& view) {
        return view.image() && view.image()->name() == "icon_pending";
    }));
    back();

    tapRow("Receive Code");
    EXPECT_EQ(receiveCodes, 1);

    tapRow("Customer Service");
    EXPECT_TRUE(std::dynamic_pointer_cast<ServiceViewController>(top()));
    back();

    tapRow("H5 test page");
    EXPECT_EQ(Router::lastRoutedUrlForTesting(), server.baseURL() + "/mobile_web/testindex/") << "the peer's own";

    // The phone and e-mail rows do nothing.
    const auto before = top();
    tapRow("Phone Number");
    tapRow("Email");
    EXPECT_EQ(top(), before);
}

// The identity row follows the status the peer answers: its text, colour and what a tap opens.
TEST_F(ProfileTabTest, TheIdentityRowFollowsTheStatus)
{
    // One status from the peer with the text and colour the row must show, and which of three
    // screens a tap must open.
    struct Case {
        std::string status, text, colour;
        enum { form, pending, approved } opens;
    };
    // An empty status and an unknown one are treated like UNSUBMITTED, so a value the app does not
    // know still leads to the form.
    const Case cases[] = {
        {"UNSUBMITTED", "Unsubmitted", "#999999", Case::form},
        {"", "Unsubmitted", "#999999", Case::form},
        {"other", "Unsubmitted", "#999999", Case::form},
        {"PENDING_REVIEW", "Reviewing", "#999999", Case::pending},
        {"APPROVED", "Approved", "#00B18D", Case::approved},
        {"REJECTED", "Rejected", "#DB3E5C", Case::form},
    };
    showProfile();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.status);
        sandbox().setIdentityStatus(kAnn, each.status, "");
        // setIdentityStatus() changes just the peer. The app has to fetch the user again before
        // the row can follow.
        UserManager::updateUserInfo();
        settle();
        EXPECT_EQ(row("KYC"), (Row{"KYC", each.text, each.colour}));
        tapRow("KYC");
        auto result = std::dynamic_pointer_cast<ResultViewController>(top());
        switch (each.opens) {
        case Case::form:
            EXPECT_TRUE(std::dynamic_pointer_cast<KycViewController>(top()));
            break;
        case Case::pending:
            // Testing the cast result first means that a wrong screen on top fails the check
            // instead of dereferencing null.
            EXPECT_TRUE(result && findLabel(result->view(), "Submission Successful!"));
            break;
        case Case::approved:
            EXPECT_TRUE(result && findLabel(result->view(), "Verification Successful!"));
            break;
        }
        // Returns to the tab before the next status, since the following round reads and taps the
        // same table.
        back();
    }
}

// The operator decides the identity check while the person is elsewhere: the tab, shown again,
// asks for the status (at most once every few seconds) and shows the decision.
TEST_F(ProfileTabTest, AStatusDecidedMeanwhileShowsWhenTheTabAppearsAgain)
{
    showProfile();
    EXPECT_EQ(row("KYC").content, "Reviewing");
    sandbox().setIdentityStatus(kAnn, "APPROVED", "");
    // Moves to the second tab and back to the fourth, so the profile disappears and appears again.
    const auto showAgain = [this] {
        synthetic_touches::tap(tabBar->tabBar()->itemViews().at(1));
        settle();
        synthetic_touches::tap(tabBar->tabBar()->itemViews().at(3));
        settle();
        keyWindow()->layoutIfNeeded();
    };
    showAgain();
    // The tab appeared a moment ago in showProfile(), so the throttle holds the question back and
    // the row keeps the old status although the peer already has the new one.
    EXPECT_TRUE(requestsTo("/user/info/identity/status").empty()) << "shown again within seconds: nothing asked";
    EXPECT_EQ(row("KYC").content, "Reviewing");

    // Moves the clock on by the interval itself, which must be enough for the next appearance to
    // ask again.
    RunLoop::main().advance(ReloadThrottle::interval);
    showAgain();
    // The record has not been cleared since showProfile(), so 1 covers both returns: none from the
    // first and one from the second.
    EXPECT_EQ(requestsTo("/user/info/identity/status").size(), 1u);
    EXPECT_EQ(row("KYC"), (Row{"KYC", "Approved", "#00B18D"}));
}

TEST_F(ProfileTabTest, PickingACurrencyMakesItTheDefault)
{
    showProfile();
    pickCurrency("USDT");
    const auto sent = requestsTo(kSetDefault);
    ASSERT_EQ(sent.size(), 1u);
    // 2 is the id of USDT in kAssets, where it stands first with index 0, so sending the index by
    // mistake would fail here.
    EXPECT_EQ(sent.front().field("assetId"), "2");
    EXPECT_EQ(requestsTo("/asset/list").size(), 1u) << "the assets reloaded after the change";
    EXPECT_EQ(row("Currency").content, "USDT");
    // Checks the peer as well as the row, because the row alone would also change if the app
    // merely altered its own list.
    EXPECT_EQ(storedDefault(), "USDT");
}

TEST_F(ProfileTabTest, ARefusedCurrencyChangeKeepsTheRow)
{
    showProfile();
    // Must be scripted before the tap that sends the PUT. After the refusal the app may neither
    // reload the assets nor show USDT.
    server.script("PUT", kSetDefault, Answer::envelope(500, "busy"));
    pickCurrency("USDT");
    EXPECT_EQ(requestsTo("/asset/list").size(), 0u);
    EXPECT_EQ(row("Currency").content, "USD");
    EXPECT_EQ(storedDefault(), "USD");
}

// The sheet shows the assets as they were when it opened; a reload in another order meanwhile
// must not make another asset the default.
TEST_F(ProfileTabTest, TheCurrencyPickedIsTheOneShownAfterAReorder)
{
    showProfile();
    tapRow("Currency");
    // Swaps the order while the sheet is open: USDT stood at index 0 and now USD does. Taking row
    // 0 from the reloaded list would send id 1, so the expected "2" proves that the choice is tied
    // to what the sheet showed.
    ASSERT_TRUE(sandbox().setAssets(kAnn, R"([{"assetId":1,"balance":"100.5","currency":"USD","decimalPlaces":2,"defaultAsset":true},)"
                                          R"({"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":6}])"));
    // Brings the new order into the app, with the sheet still open on the old one.
    AssetsManager::getAssets();
    settle();
    auto sheet = find<UITableView>(std::shared_ptr<UIView>(BasePopupViewGroup::shared().views().front()));
    list_drivers::tapRow(sheet, {.section = 0, .row = 0}); // USDT, as the sheet shows it
    settle();
    const auto sent = requestsTo(kSetDefault);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().field("assetId"), "2");
    EXPECT_EQ(storedDefault(), "USDT");
}

// A default changed elsewhere shows as soon as the tab appears again.
TEST_F(ProfileTabTest, ComingBackShowsTheCurrentDefault)
{
    showProfile();
    tapRow("Customer Service");
    settle();
    // Changes the app's own list directly, with no request and no notice to the screen, so the row
    // can be right just by reading the list again when the tab reappears.
    for (auto& asset : AssetsManager::manager().assets) {
        asset.defaultAsset = asset.currency == "USDT";
    }
    back();
    EXPECT_EQ(row("Currency").content, "USDT");
}

TEST_F(ProfileTabTest, TheHeaderCopiesTheIdAndOpensTheEditorAndSettings)
{
    showProfile();
    const std::string id = std::to_string(UserManager::manager().user()->id);
    ASSERT_TRUE(synthetic_touches::tap(findLabel(header(), "ID " + id)));
    drain();
    // The pasteboard must hold the bare number, without the "ID " that the tapped label shows.
    EXPECT_EQ(UIPasteboard::general().string(), id);
    EXPECT_EQ(ToastCenter::shared().showingToastTexts().back(), "Copied to clipboard!");

    ASSERT_TRUE(synthetic_touches::tap(findLabel(header(), "Alice")));
    drain();
    auto editor = std::dynamic_pointer_cast<InfoChangeViewController>(top());
    ASSERT_TRUE(editor);
    // The editor screen serves more than one kind of change, so its type is checked too and not
    // just its class.
    EXPECT_EQ(editor->type, InfoChangeType::nickname);
    back();

    ASSERT_TRUE(synthetic_touches::tap(find<UIButton>(header(), [](const UIButton& button) {
        return button.image(UIControlState::normal) &&
               button.image(UIControlState::normal)->name() == "icon_profile_setting";
    })));
    drain();
    EXPECT_TRUE(std::dynamic_pointer_cast<SettingViewController>(top()));
}

// An account without a photo (a new one) shows the app's default avatar in the header, and so
// does a record whose photo is no address.
TEST_F(ProfileTabTest, WithoutAPhotoTheHeaderShowsTheDefaultAvatar)
{
    // Set before showProfile(), so the first record the app receives already has no photo.
    sandbox().setProfilePhoto(kAnn, "");
    showProfile();
    auto avatar = std::static_pointer_cast<ProfileHeader>(header())->avatarImageView();
    EXPECT_EQ(avatar->image(), RI::avatar());
    EXPECT_FALSE(RemoteImageLoader::shared().imageURL(*avatar)) << "nothing to load";

    // Works on a copy and hands it to update(), the way a new record enters the app, instead of
    // changing the stored one in place.
    auto user = *UserManager::manager().user();
    user.profilePhoto = "not an address";
    UserManager::manager().update(user);
    drain();
    EXPECT_EQ(avatar->image(), RI::avatar());
}

// A nickname stored elsewhere reaches the header and a new photo the avatar, through the
// user-record post.
TEST_F(ProfileTabTest, ANewUserRecordRedrawsTheHeader)
{
    showProfile();
    auto user = *UserManager::manager().user();
    user.nickname = "Alicia";
    // 0 is shown like any other id: the pill must read "ID 0" and not be left blank.
    user.id = 0;
    UserManager::manager().update(user);
    drain();
    EXPECT_TRUE(findLabel(header(), "Alicia"));
    EXPECT_TRUE(findLabel(header(), "ID 0"));
}

class ProfilePhotoTest : public ProfileTabTest {
protected:
    std::shared_ptr<UIImageView> avatar() const { return std::static_pointer_cast<ProfileHeader>(header())->avatarImageView(); }
    void changePhoto()
    {
        // The picker's answer has to be in place before the avatar is tapped, because the tap
        // opens the picker. settle() then covers the upload, the update and the loading of the new
        // picture.
        PhotoPreviewSheet::setNextResultForTesting({picked});
        ASSERT_TRUE(synthetic_touches::tap(avatar()));
        settle();
    }
    std::optional<std::string> shownAddress() const
    {
        // The address the avatar is loading or showing, or nullopt when it has none, so a missing
        // address never equals an expected string.
        const auto url = RemoteImageLoader::shared().imageURL(*avatar());
        return url ? std::optional(url->absoluteString()) : std::nullopt;
    }

    std::shared_ptr<UIImage> picked = UIImage::filled(UIColor::red(), {40, 40}, 1);
};

TEST_F(ProfilePhotoTest, ANewPhotoIsUploadedAndStored)
{
    showProfile();
    changePhoto();
    ASSERT_EQ(requestsTo(kUpload).size(), 1u);
    const auto updates = requestsTo(kUpdate);
    ASSERT_EQ(updates.size(), 1u);
    // The update may carry the photo and nothing else, so that changing it cannot overwrite the
    // nickname or another part of the record.
    ASSERT_EQ(updates.front().fields.size(), 1u);
    const auto& [key, address] = updates.front().fields.front();
    EXPECT_EQ(key, "profilePhoto");
    const auto uploads = sandbox().uploads(kAnn);
    ASSERT_EQ(uploads.size(), 1u);
    // The address must be built from the path of the file the peer really kept. The checks after
    // it follow this same address through the app's record, the avatar and the peer's record.
    EXPECT_EQ(address, server.baseURL() + uploads.front().path);
    EXPECT_EQ(UserManager::manager().user()->profilePhoto, address);
    EXPECT_EQ(shownAddress(), address);
    EXPECT_EQ(nlohmann::json::parse(sandbox().userInfo(kAnn))["profilePhoto"], address);
}

// Whatever lets the change down, the avatar goes back to the stored photo and nothing stored
// changes; a failed upload sends no update.
TEST_F(ProfilePhotoTest, AFailedChangePutsTheStoredPhotoBack)
{
    // A request to spoil, the answer it gets, and how many update requests may follow.
    struct Case {
        const char* name;
        const char* path;
        Answer answer;
        std::size_t updates;
    };
    // The second case is a formal success whose list of addresses is empty, and it must be treated
    // as a failure. In the third the peer itself accepts the upload, so one update goes out before
    // the refusal.
    const Case cases[] = {
        {"upload refused", kUpload, Answer::envelope(500, "busy"), 0},
        {"upload without address", kUpload, Answer::envelope(200, "", "[]"), 0},
        {"update refused", kUpdate, Answer::envelope(500, "busy"), 1},
    };
    showProfile();
    const std::string stored = server.baseURL() + "/files/avatars/demo.png";
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The cases share one launched app, so the record is emptied for each of them; otherwise
        // the last count would include earlier requests.
        server.clearReceived();
        // The std::string makes == compare the characters; two plain C strings would be compared
        // by pointer. The upload is a POST and the update a PUT.
        server.script(each.path == std::string(kUpload) ? "POST" : "PUT", each.path, each.answer);
        changePhoto();
        EXPECT_EQ(requestsTo(kUpdate).size(), each.updates);
        EXPECT_EQ(shownAddress(), stored);
        EXPECT_EQ(UserManager::manager().user()->profilePhoto, stored);
        EXPECT_EQ(nlohmann::json::parse(sandbox().userInfo(kAnn))["profilePhoto"], stored);
    }
}

TEST_F(ProfilePhotoTest, ACancelledPickerSendsNothing)
{
    showProfile();
    // Arranges a cancel in place of a picture, again before the tap that opens the picker.
    PhotoPreviewSheet::setNextCancelForTesting();
    ASSERT_TRUE(synthetic_touches::tap(avatar()));
    settle();
    EXPECT_EQ(requestsTo(kUpload).size(), 0u);
}

// The three requests of the tab each meet the fault table.
class ProfileCurrencyFaultTest : public FaultTest<ProfileTabTest> {};

TEST_P(ProfileCurrencyFaultTest, EndsInAStateThePersonUnderstands)
{
    // The good answer is scripted, so the peer does not carry out the change itself. The set-up
    // therefore gives it the new default in advance.
    checkRule({.method = "PUT",
               .path = kSetDefault,
               .good = [] { return Answer::envelope(200, ""); },
               .setUp =
                   [this] {
                       // Must come before the new assets are set: the app then still shows USD
                       // while the peer already holds USDT, and the row can turn to USDT when the
                       // reload follows a successful change.
                       showProfile();
                       // What the peer will hold after the change: the reload shows it.
                       ASSERT_TRUE(sandbox().setAssets(kAnn, R"([{"assetId":2,"balance":"1","currency":"USDT","decimalPlaces":6,"defaultAsset":true},)"
                                                             R"({"assetId":1,"balance":"1","currency":"USD","decimalPlaces":2}])"));
                   },
               .tap = [this] { pickCurrency("USDT"); },
               .state =
                   [this] {
                       // Usable means that the profile is still the top screen. Success is read
                       // from the row itself, not from the requests sent.
                       return ScreenState{.usable = top() == profile, .succeeded = row("Currency").content == "USDT"};
                   },
               .leavesFailuresToTheRequestLayer = true});
}
VORLIX_FAULT_TABLE(ProfileCurrencyFaultTest);

class ProfilePhotoFaultTest : public FaultTest<ProfilePhotoTest> {
protected:
    ScreenState photoState() const
    {
        const auto& user = UserManager::manager().user();
        // Uploaded pictures lie under "/files/uploads/", while the photo from SetUp() is
        // "/files/avatars/demo.png", so the path tells a new photo from the old one. Without a
        // user this is false, and the user is not dereferenced below.
        const bool stored = user && user->profilePhoto.find("/files/uploads/") != std::string::npos;
        // Success needs both halves: the record holds an uploaded photo and the avatar shows that
        // same address. A preview of the picked image with no stored address does not count.
        return ScreenState{.usable = top() == profile,
                           .succeeded = stored && shownAddress() == user->profilePhoto};
    }
};

TEST_P(ProfilePhotoFaultTest, TheUploadEndsInAStateThePersonUnderstands)
{
    // The scripted answer names a picture the peer keeps as Ann's own upload: only those become
    // her photo.
    const std::string upload = "/files/uploads/0123456789abcdef0123456789abcdef.png";
    sandbox().accountId(kAnn);
    // Enters the upload directly in the peer's store. The account id comes from a SELECT by
    // e-mail, so the account has to exist by now: without a match the statement would add no row
    // and still run without an error.
    ASSERT_TRUE(devserver::Statement(sandbox().storeForTesting().handle(),
                                     "INSERT INTO uploads (path, account, purpose, size, at) "
                                     "SELECT ?, id, 'AVATAR', 3, 0 FROM accounts WHERE email = ?",
                                     {upload, kAnn})
                    .run());
    // Just the upload is scripted. The update that follows a good answer reaches the peer, which
    // needs the row inserted above to accept the address.
    checkRule({.method = "POST",
               .path = kUpload,
               .good = [this, upload] { return Answer::envelope(200, "", "[\"" + server.baseURL() + upload + "\"]"); },
               .setUp = [this] { showProfile(); },
               .tap = [this] { changePhoto(); },
               .state = [this] { return photoState(); },
               .leavesFailuresToTheRequestLayer = true});
}

TEST_P(ProfilePhotoFaultTest, TheUpdateEndsInAStateThePersonUnderstands)
{
    // The reverse of the test above: the peer handles the upload itself and returns a real path,
    // and the scripted answers meet the update. No row has to be inserted beforehand.
    checkRule({.method = "PUT",
               .path = kUpdate,
               .good = [] { return Answer::envelope(200, ""); },
               .setUp = [this] { showProfile(); },
               .tap = [this] { changePhoto(); },
               .state = [this] { return photoState(); },
               .leavesFailuresToTheRequestLayer = true});
}
VORLIX_FAULT_TABLE(ProfilePhotoFaultTest);

} // namespace
