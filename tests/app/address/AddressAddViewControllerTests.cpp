// The address form against the server peer: the defaults of add mode, the saved address of edit
// mode, every edit written to the record with the button following it, the country sheet, the
// submission with its one request and its toast on the window, its failures and the fault table.
#include "app/account/UserManager.hpp"
#include "app/account/kyc/view/KycPhoneCell.hpp"
#include "app/account/kyc/view/KycSwitchCell.hpp"
#include "app/account/kyc/view/KycUnableEditCell.hpp"
#include "app/address/AddressAddViewController.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controls/UISwitch.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/RegionPicking.hpp"
#include "tests/app/support/StoreTest.hpp"
#include "tests/app/support/ToastTexts.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Each path has to match what the form requests exactly. The tests use these strings to script an
// answer, count the answers given or read back the requests that arrived.
constexpr char kRegionPath[] = "/user/info/identity/region/list";
constexpr char kDetailPath[] = "/user/address/detailInfo";
constexpr char kAddPath[] = "/user/address/add";
constexpr char kUpdatePath[] = "/user/address/update";

// Row positions of the form, in the order of AddressCellType.
enum class Row { firstname, lastname, country, province, city, street, address, postCode, phone, email, isDefault };

// The mobile is stored as code, hyphen, number without a "+", and the number has hyphens of its
// own, so a correct split happens at the first one: "44" and "20-7946-0000". There is no id here;
// saveAddress() reads back the one the sandbox gives. The country is a bare code, unlike the
// object a detail answer carries.
const char* const kSaved = R"([{"city":"London","country":"GB","detailedAddress":"Flat 2","email":"ann@example.com",)"
                           R"("firstName":"Ann","lastName":"Lee","mobile":"44-20-7946-0000","postCode":"NW1 6XE",)"
                           R"("province":"England","street":"221B Baker Street","default":true}])";

// Signs in a British user and drives the form as a person would, by row, key and tap. The helpers
// work on the one form in the member below, so show() has to run before the others, or the test
// has to push a form itself.
class AddressFormTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Add mode takes its default country from this region: GB is what makes the tests expect
        // "United Kingdom" and "+44".
        sandbox().setRegion(email, "GB"); // the user record carries it
        signIn(email);
    }

    // Runs only what the main loop already has to do. It does not wait for a server answer, which
    // is why the tests pair it with waitFor or waitForAnswers and drain once more afterwards.
    static void drain() { RunLoop::main().runUntilIdle(); }

    void setRegionCode(const std::string& code)
    {
        // Starts from an empty record if no user is present, so a table case can set a region even
        // after an earlier case removed the user.
        auto user = UserManager::manager().user().value_or(UserModel{});
        user.regionCode = code;
        UserManager::manager().update(user);
    }
    // Pushes the form and waits until the requests it sent on loading have been answered.
    void show(std::optional<std::int64_t> addressId = std::nullopt)
    {
        // The counts are taken before the push because a test may show the form several times. If
        // one region answer has been given already, the wait below is for the second; waiting for
        // a fixed count of one would return at once with the old answer.
        const std::size_t regions = answered(kRegionPath);
        const std::size_t details = answered(kDetailPath);
        form = make<AddressAddViewController>();
        // Has to be set before the push, since the requests sent on loading depend on it: with an
        // id the form edits that address, without one it adds a new one.
        form->addressId = addressId;
        navigation->pushViewController(form, false);
        drain();
        // A failed ASSERT leaves only this helper, not the calling test. Tests that must stop
        // there wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitForAnswers(kRegionPath, regions + 1));
        drain();
        if (addressId) {
            // Either a new detail answer or an idle client ends this wait, so a form that never
            // asks for the detail does not hang the test. The next wait then insists that nothing
            // is left in flight.
            ASSERT_TRUE(waitFor([&] { return answered(kDetailPath) > details || HTTPClient::shared().requestsInFlight() == 0; }));
            ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
            drain();
        }
        form->view()->layoutIfNeeded();
    }
    // The saved address of the account, and its id.
    std::int64_t saveAddress()
    {
        EXPECT_TRUE(sandbox().setAddresses(email, kSaved));
        // The id is read back from the sandbox because the saved text has none. Edit mode needs it
        // to ask for the address.
        return nlohmann::json::parse(sandbox().addresses(email))[0]["id"].get<std::int64_t>();
    }
    int rows() { return form->numberOfRowsInSection(*form->table(), 0); }
    // The row's cell, scrolled into sight.
    std::shared_ptr<KycCell> cell(Row row)
    {
        // The enum value is the row index, so the enumerators must stay in the form's order. The
        // row is scrolled to first because a list holds cells only for rows in sight. The result
        // is null for a missing row, and text(), type() and clear() use it unchecked, so they need
        // a form that shows its rows.
        const IndexPath path{0, static_cast<int>(row)};
        form->table()->scrollToRow(path, UITableViewScrollPosition::middle, false);
        form->view()->layoutIfNeeded();
        return std::dynamic_pointer_cast<KycCell>(form->table()->cellForRow(path));
    }
    std::string text(Row row) { return cell(row)->field()->text().value_or(""); }
    void type(Row row, const std::string& typed)
    {
        // Typing adds to what the field already holds: "Leeds" typed into "London" gives
        // "LondonLeeds". Call clear() first to replace a value.
        auto field = cell(row)->field();
        field->becomeFirstResponder();
        field->typeForTesting(typed);
        drain();
    }
    void clear(Row row)
    {
        auto field = cell(row)->field();
        field->becomeFirstResponder();
        // Deletes one character at a time, so the form sees the same edits as from a keyboard,
        // down to the empty value that turns the button off.
        while (!field->text().value_or("").empty()) {
            field->deleteBackwardForTesting();
        }
        drain();
    }
    std::shared_ptr<UIButton> button()
    {
        // The title tells the mode: "Submit" when adding, "Confirm" when editing. Both are the
        // English texts, so this helper finds the button only while the app runs in English;
        // otherwise it returns null.
        for (const char* title : {"Submit", "Confirm"}) {
            if (auto found = findButton(form->view(), title)) {
                return found;
            }
        }
        return nullptr;
    }
    // Taps the button and waits until the app has handled every answer.
    void submit()
    {
        window->endEditing(true);
        synthetic_touches::tap(button());
        // Lets the tap start its request before the wait below. An idle client would otherwise
        // satisfy that wait before anything was sent. The last drain lets the app act on the
        // answer.
        drain();
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
    }
    void fillEverything()
    {
        // The country and the default switch are left out: the country has its default, and the
        // switch is not needed for submitting. The phone number is typed without a dialling code,
        // which the row shows separately.
        const std::pair<Row, const char*> texts[] = {{Row::firstname, "Ann"},       {Row::lastname, "Lee"},
                                                     {Row::province, "England"},    {Row::city, "London"},
                                                     {Row::street, "1 Upper St"},   {Row::address, "Flat 1"},
                                                     {Row::postCode, "N1 9GU"},     {Row::email, "ann@example.com"}};
        for (const auto& [row, typed] : texts) {
            type(row, typed);
        }
        type(Row::phone, "7700900123");
    }
    std::shared_ptr<UIAlertController> sheet()
    {
        // Null when nothing is presented, and also when what is presented is not an alert
        // controller.
        return std::dynamic_pointer_cast<UIAlertController>(navigation->presentedViewController());
    }
    std::vector<std::string> toasts()
    {
        std::vector<std::string> texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            texts.push_back(toast.text);
        }
        return texts;
    }
    static std::set<std::string> keys(const ReceivedRequest& request)
    {
        // Only the names are kept, so comparing the set with the expected one catches a missing
        // field as well as an extra one.
        std::set<std::string> names;
        for (const auto& [key, value] : request.fields) {
            names.insert(key);
        }
        return names;
    }
    // A strong reference that outlives a pop. A test that wants the controller destroyed must
    // reset it as well.
    std::shared_ptr<AddressAddViewController> form;
};

// The fields of an add request, one for each of the form's eleven rows. An update sends the same
// ones plus "addressId".
const std::set<std::string> kElevenKeys = {"city",      "country",  "default",  "detailedAddress", "firstName", "lastName",
                                           "mobile",    "postCode", "email",    "province",        "street"};

TEST_F(AddressFormTest, AddModeDefaultsToTheUsersRegionAndSendsTheFilledForm)
{
    show();
    EXPECT_EQ(form->title(), "Add a new address");
    ASSERT_EQ(rows(), 11);
    EXPECT_EQ(text(Row::country), "United Kingdom");
    auto phoneRow = std::dynamic_pointer_cast<KycPhoneCell>(cell(Row::phone));
    ASSERT_TRUE(phoneRow);
    EXPECT_EQ(phoneRow->region(), "+44");
    EXPECT_EQ(text(Row::phone), "");
    EXPECT_FALSE(findButton(phoneRow, "Get Code"));
    EXPECT_FALSE(phoneRow->field()->rightView());
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_EQ(button()->currentTitle(), "Submit");
    EXPECT_FALSE(anIndicatorShows());

    fillEverything();
    EXPECT_TRUE(button()->isEnabled());
    clear(Row::city);
    EXPECT_FALSE(button()->isEnabled()) << "clearing a required field disables it again";
    type(Row::city, "London");
    // The switch starts off, so one tap must turn the sent value into "true". The country test
    // leaves it alone and expects "false".
    synthetic_touches::tap(std::dynamic_pointer_cast<KycSwitchCell>(cell(Row::isDefault))->aSwitch());
    drain();

    ASSERT_NO_FATAL_FAILURE(submit());
    const auto sent = requestsTo(kAddPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(keys(sent[0]), kElevenKeys);
    EXPECT_EQ(sent[0].field("country"), "GB");
    EXPECT_EQ(sent[0].field("default"), "true");
    // The sent mobile joins the row's dialling code and the typed number with a hyphen: "+44" and
    // "7700900123".
    EXPECT_EQ(sent[0].field("mobile"), "+44-7700900123");
    EXPECT_EQ(sent[0].field("city"), "London");
    EXPECT_EQ(toasts(), std::vector<std::string>{"This address has been added"});
    EXPECT_EQ(ToastCenter::shared().toasts().back().view.lock(), window) << "on the window, seen after the pop";
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(anIndicatorShows());

    const auto saved = nlohmann::json::parse(sandbox().addresses(email));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["mobile"], "+44-7700900123");
    EXPECT_EQ(saved[0]["default"], true);
}

// While Submit is off for a missing value, a line above it names the first one, in the rows'
// order; none once the form is complete, nor for a saved address in edit mode.
TEST_F(AddressFormTest, ALineAboveTheButtonNamesTheFirstMissingValue)
{
    // Gives the text of the visible line, or an empty string when there is none. A hidden label
    // counts as none, so the form may either hide the line or remove it.
    const auto required = [&] {
        auto line = find<UILabel>(form->view(), [](const UILabel& label) {
            return !label.isHidden() && label.text().value_or("").starts_with("Required: ");
        });
        return line ? line->text().value_or("") : "";
    };
    show();
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_EQ(required(), "Required: First Name");
    auto line = find<UILabel>(form->view(), [](const UILabel& label) { return label.text() == "Required: First Name"; });
    ASSERT_TRUE(line);
    EXPECT_LE(frameInWindow(*line).maxY(), frameInWindow(*button()).minY()) << "above the button";
    type(Row::firstname, "Ann");
    type(Row::lastname, "Lee");
    EXPECT_EQ(required(), "Required: State/Province/Region") << "the country has its default";
    // The names already hold text, so they become "AnnAnn" and "LeeLee". That does not matter
    // here, since only an empty value keeps the button off.
    fillEverything();
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_EQ(required(), "");
    clear(Row::city);
    EXPECT_EQ(required(), "Required: City");
    clear(Row::phone);
    EXPECT_EQ(required(), "Required: City") << "the first in the rows' order";
    type(Row::city, "London");
    EXPECT_EQ(required(), "Required: Phone Number");
    navigation->popViewController(false);
    drain();

    show(saveAddress());
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_EQ(required(), "");
}

// The line naming a missing value is read on a strip of its own: the strip (the page's
// background) lies over the rows scrolling under it, from above the line to the bottom; at the
// end of the form every row rests above it and no field lies under the line.
TEST_F(AddressFormTest, TheRequiredLineHasAStripOfItsOwnOverTheRows)
{
    show();
    auto line = find<UILabel>(form->view(), [](const UILabel& label) { return label.text() == "Required: First Name"; });
    ASSERT_TRUE(line);
    const auto table = form->table();
    const auto strip = line->superview();
    ASSERT_TRUE(strip);
    ASSERT_NE(strip, form->view()) << "a strip of the page, not the page itself";
    EXPECT_EQ(strip->backgroundColor(), Color::background());
    const auto layers = form->view()->subviews();
    // The position among the page's subviews is the drawing order, later ones on top. The checks
    // below therefore ask for list, strip, button from back to front.
    const auto at = [&](const std::shared_ptr<UIView>& view) { return std::ranges::find(layers, view) - layers.begin(); };
    EXPECT_GT(at(strip), at(table)) << "drawn over the rows";
    EXPECT_LT(at(strip), at(button())) << "the button over the strip";
    const CGRect stripFrame = frameInWindow(*strip);
    const CGRect lineFrame = frameInWindow(*line);
    EXPECT_LE(stripFrame.minY(), lineFrame.minY());
    EXPECT_GE(stripFrame.maxY(), frameInWindow(*button()).maxY());
    // The drag is much longer than the form, so the list comes to rest at its end wherever it
    // started.
    synthetic_touches::pan(table, {0, -3000});
    form->view()->layoutIfNeeded();
    for (const auto& cell : table->visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<KycCell>(cell)) {
            EXPECT_FALSE(overlapOnScreen(*row->field(), *line)) << "a field under the line at the end of the form";
        }
    }
    auto last = table->cellForRow({0, static_cast<int>(Row::isDefault)});
    ASSERT_TRUE(last);
    // The half point allows for rounding in the layout.
    EXPECT_LE(frameInWindow(*last).maxY(), stripFrame.minY() + 0.5) << "the last row rests above the strip";
}

TEST_F(AddressFormTest, EditModeShowsTheSavedAddressAndSendsItBackWithItsId)
{
    const std::int64_t id = saveAddress();
    // The record as the server sends it, held back, with another id than the one asked for.
    auto record = nlohmann::json::parse(sandbox().addresses(email))[0];
    // The answer carries a different id on purpose. If the form asked for 7 and the record says
    // 107, the update must still send 7; a form that copied the id from the answer would fail the
    // check on "addressId".
    record["id"] = id + 100;
    record["country"] = {{"code", "GB"}, {"phoneCode", "44"}, {"desc", "United Kingdom"}};
    // Held back so that the state between the push and the answer can be checked: a loading
    // indicator and no rows, even if the regions have arrived.
    server.script("POST", kDetailPath, Answer::envelope(200, "", record.dump()).held());
    form = make<AddressAddViewController>();
    form->addressId = id;
    navigation->pushViewController(form, false);
    drain();
    ASSERT_TRUE(waitFor([this] { return requestsTo(kDetailPath).size() == 1; }));
    EXPECT_EQ(rows(), 0) << "no rows before the address";
    EXPECT_TRUE(showsLoading(form->view()));
    server.releaseHeld();
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    form->view()->layoutIfNeeded();
    EXPECT_EQ(form->title(), "Edit your address");
    ASSERT_EQ(rows(), 11);
    EXPECT_FALSE(showsLoading(form->view()));
    EXPECT_EQ(std::dynamic_pointer_cast<KycPhoneCell>(cell(Row::phone))->region(), "+44");
    // Only the first hyphen separates the code, so "44-20-7946-0000" shows as "+44" in the region
    // and keeps the other hyphens in the number.
    EXPECT_EQ(text(Row::phone), "20-7946-0000");
    EXPECT_EQ(text(Row::country), "United Kingdom");
    EXPECT_EQ(button()->currentTitle(), "Confirm");
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_TRUE(std::dynamic_pointer_cast<KycSwitchCell>(cell(Row::isDefault))->aSwitch()->isOn());

    clear(Row::city);
    type(Row::city, "Leeds");
    ASSERT_NO_FATAL_FAILURE(submit());
    const auto sent = requestsTo(kUpdatePath);
    ASSERT_EQ(sent.size(), 1u);
    auto twelve = kElevenKeys;
    twelve.insert("addressId");
    EXPECT_EQ(keys(sent[0]), twelve);
    EXPECT_EQ(sent[0].field("addressId"), std::to_string(id));
    EXPECT_EQ(sent[0].field("mobile"), "44-20-7946-0000") << "an untouched mobile goes back as it came";
    EXPECT_EQ(sent[0].field("city"), "Leeds");
    EXPECT_EQ(toasts(), std::vector<std::string>{"This address has been updated"});
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(nlohmann::json::parse(sandbox().addresses(email))[0]["city"], "Leeds");
}

TEST_F(AddressFormTest, TheDefaultCountryAndDiallingCode)
{
    // An unset region list leaves the server's own in place. An empty sheet column means that the
    // sheet is not opened in that case, which differs from a sheet offering only "Cancel".
    struct Case {
        const char* what;
        std::optional<std::string> regionCode; // none: no user record
        std::optional<std::string> regions;    // a scripted region list
        const char* country;
        const char* region;
        std::vector<std::string> sheet;
    };
    // An unknown region falls back to the first in the list, but a missing user record does not:
    // the country stays empty and the code is a bare "+", although regions were loaded. An empty
    // region list ends the same way and still shows all eleven rows.
    const Case cases[] = {
        {"a match", "GB", std::nullopt, "United Kingdom", "+44", {}},
        {"no match: the first region", "ZZ", R"([{"code":"FR","phoneCode":"33","desc":"France"},{"code":"DE","phoneCode":"49","desc":"Germany"}])",
         "France", "+33", {"France", "Germany", "Cancel"}},
        {"no user record", std::nullopt, std::nullopt, "", "+", {}},
        {"no regions", "GB", "[]", "", "+", {"Cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.regionCode) {
            setRegionCode(*c.regionCode);
        } else {
            UserManager::manager().update(std::optional<UserModel>());
        }
        if (c.regions) {
            server.script("GET", kRegionPath, Answer::envelope(200, "", *c.regions));
        }
        ASSERT_NO_FATAL_FAILURE(show());
        EXPECT_EQ(rows(), 11);
        EXPECT_EQ(text(Row::country), c.country);
        EXPECT_EQ(std::dynamic_pointer_cast<KycPhoneCell>(cell(Row::phone))->region(), c.region);
        if (!c.sheet.empty()) {
            synthetic_touches::tap(cell(Row::country));
            drain();
            ASSERT_TRUE(sheet());
            std::vector<std::string> titles;
            for (const auto& action : sheet()->actions()) {
                titles.push_back(action->title().value_or(""));
            }
            EXPECT_EQ(titles, c.sheet);
            // The sheet is closed before the form is popped, so the next case starts with nothing
            // presented.
            EXPECT_TRUE(sheet()->tapActionForTesting("Cancel"));
            drain();
        }
        navigation->popViewController(false);
        drain();
    }
}

TEST_F(AddressFormTest, ACountryChoiceKeepsTheDiallingCodeAndEveryEditIsKept)
{
    show();
    fillEverything();
    synthetic_touches::tap(cell(Row::country));
    drain();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->title(), "Country/Region");
    EXPECT_TRUE(sheet()->tapActionForTesting("France"));
    drain();
    EXPECT_EQ(text(Row::country), "France");
    EXPECT_EQ(std::dynamic_pointer_cast<KycPhoneCell>(cell(Row::phone))->region(), "+44") << "the dialling code stays";
    EXPECT_EQ(text(Row::firstname), "Ann");
    EXPECT_EQ(text(Row::phone), "7700900123");
    EXPECT_TRUE(button()->isEnabled());

    // Rows drawn again (scrolled away and back) show what was typed, and a code once reported
    // with its "+" is shown with one.
    form->table()->reloadData();
    EXPECT_EQ(text(Row::email), "ann@example.com");
    EXPECT_EQ(std::dynamic_pointer_cast<KycPhoneCell>(cell(Row::phone))->region(), "+44");

    ASSERT_NO_FATAL_FAILURE(submit());
    const auto sent = requestsTo(kAddPath);
    ASSERT_EQ(sent.size(), 1u);
    // The field shows the country's name, while the request carries its code. The dialling code in
    // the next check is still the British one, since choosing a country does not touch it.
    EXPECT_EQ(sent[0].field("country"), "FR");
    EXPECT_EQ(sent[0].field("mobile"), "+44-7700900123");
    // A switch that was never touched is sent as "false" and not left out.
    EXPECT_EQ(sent[0].field("default"), "false");
}

// A dialling code picked before the saved number is touched keeps the number the field shows.
TEST_F(AddressFormTest, ADiallingCodePickedFirstKeepsTheSavedNumber)
{
    const std::int64_t id = saveAddress();
    ASSERT_NO_FATAL_FAILURE(show(id));
    // Opening the dialling code picker asks for the region list again, so the count is taken after
    // the form's own request and the wait below looks for one more.
    const auto regions = answered(kRegionPath);
    auto phone = std::dynamic_pointer_cast<KycPhoneCell>(cell(Row::phone));
    // The dialling code button sits in the phone field's left view.
    synthetic_touches::tap(find<UIButton>(phone->field()->leftView()));
    drain();
    ASSERT_TRUE(waitForAnswers(kRegionPath, regions + 1));
    drain();
    ASSERT_TRUE(pickRegionInPicker(*navigation, "+33"));
    drain();
    EXPECT_EQ(std::dynamic_pointer_cast<KycPhoneCell>(cell(Row::phone))->region(), "+33");
    EXPECT_EQ(text(Row::phone), "20-7946-0000");
    ASSERT_NO_FATAL_FAILURE(submit());
    const auto sent = requestsTo(kUpdatePath);
    ASSERT_EQ(sent.size(), 1u);
    // Once the code has been picked, the mobile is put together anew, with a "+": "+33" and
    // "20-7946-0000". An untouched one would go back as "44-20-7946-0000".
    EXPECT_EQ(sent[0].field("mobile"), "+33-20-7946-0000");
}

TEST_F(AddressFormTest, RefusedLoadsLeaveNoRowsAndADisabledButtonAndAreToldOnce)
{
    struct Case {
        const char* name;
        Answer answer;
        std::vector<std::string> told;
    };
    const Case regionCases[] = {
        {"a 500 (the request layer's toast)", Answer::envelope(500, "busy"), {"busy"}},
        {"a code left to the screen", Answer::envelope(603, "Regions unavailable"), {"Regions unavailable"}},
        {"no readable answer", Answer::raw(502, "<html>Bad Gateway</html>"), {RS::net_Error()}},
    };
    for (const auto& c : regionCases) {
        SCOPED_TRACE(c.name);
        // Each case compares the whole list of toasts, so those of the case before must be gone. A
        // message told twice would fail the comparison too.
        forgetToasts();
        server.script("GET", kRegionPath, c.answer);
        ASSERT_NO_FATAL_FAILURE(show());
        EXPECT_EQ(rows(), 0);
        EXPECT_FALSE(button()->isEnabled());
        EXPECT_FALSE(anIndicatorShows());
        EXPECT_EQ(toasts(), c.told);
        navigation->popViewController(false);
        drain();
    }

    const std::int64_t id = saveAddress();
    forgetToasts();
    // This time the region list loads and only the address is refused. In edit mode the rows need
    // both.
    server.script("POST", kDetailPath, Answer::envelope(603, "no such address"));
    ASSERT_NO_FATAL_FAILURE(show(id));
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_FALSE(anIndicatorShows());
    EXPECT_EQ(toasts(), std::vector<std::string>{"no such address"});
}

TEST_F(AddressFormTest, ARefusedSubmissionKeepsEveryValueAndATapSendsOneRequest)
{
    show();
    fillEverything();
    // The answers are used in the order scripted: the held one keeps the first request running
    // while the button is tested, and the second refuses the later submit().
    server.script("POST", kAddPath, Answer::envelope(603, "Refused").held());
    server.script("POST", kAddPath, Answer::envelope(603, "Refused"));
    window->endEditing(true);
    synthetic_touches::tap(button());
    drain();
    ASSERT_TRUE(waitFor([this] { return requestsTo(kAddPath).size() == 1; }));
    EXPECT_FALSE(button()->isEnabled()) << "disabled while the request runs";
    // This tap must have no effect. The check on the number of requests after the release proves
    // it, once a wrongly sent one would have arrived.
    synthetic_touches::tap(button());
    type(Row::city, "Leeds"); // an edit meanwhile does not enable it
    EXPECT_FALSE(button()->isEnabled());
    server.releaseHeld();
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    EXPECT_EQ(requestsTo(kAddPath).size(), 1u) << "a second tap while the first runs sends nothing";

    ASSERT_NO_FATAL_FAILURE(submit()); // refused
    EXPECT_EQ(requestsTo(kAddPath).size(), 2u);
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_TRUE(button()->isEnabled()) << "follows canSubmit() again";
    EXPECT_EQ(text(Row::city), "LondonLeeds") << "what was typed meanwhile stays";
    EXPECT_EQ(text(Row::phone), "7700900123");
    EXPECT_FALSE(anIndicatorShows());
    const auto shown = toasts();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "This address has been added"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Refused"), 2) << "each refusal told once";
}

TEST_F(AddressFormTest, ALateAnswerAfterTheFormIsGoneDoesNothing)
{
    show();
    fillEverything();
    // The answer is a success, so a form that still reacted to it would show its toast. It is
    // released only after the form has gone.
    server.script("POST", kAddPath, Answer::envelope(200, "").held());
    window->endEditing(true);
    synthetic_touches::tap(button());
    drain();
    ASSERT_TRUE(waitFor([this] { return requestsTo(kAddPath).size() == 1; }));
    std::weak_ptr<AddressAddViewController> gone = form;
    navigation->popViewController(false);
    // The pop drops the navigation's reference and this drops the test's. If the controller is
    // still alive at the end, something else, such as the pending request's handler, is holding
    // it.
    form.reset();
    drain();
    server.releaseHeld();
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    EXPECT_FALSE(gone.lock());
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(toasts().empty());
}

// The button floats over the list: the list's bottom inset lets every row, the Street address
// among them, come to rest above it, whether scrolled just into sight or dragged to the end.
TEST_F(AddressFormTest, EveryRowComesToRestAboveTheButton)
{
    show(saveAddress());
    const auto confirm = button();
    ASSERT_TRUE(confirm);
    ASSERT_EQ(confirm->currentTitle(), "Confirm");
    const auto table = form->table();
    // Without this the rows would fit on the screen, and the checks below could pass without
    // testing the bottom inset.
    ASSERT_GT(table->contentSize().height, table->bounds().height()) << "a form longer than the screen";
    for (const Row row : {Row::street, Row::address, Row::postCode, Row::phone, Row::email, Row::isDefault}) {
        SCOPED_TRACE(static_cast<int>(row));
        // Starting from the top makes each row come in from below. With position "none" the list
        // scrolls only as far as needed, so the row stops at the lower edge, where the button
        // would cover it if the inset were too small.
        table->setContentOffset({0, 0});
        table->scrollToRow({0, static_cast<int>(row)}, UITableViewScrollPosition::none, false);
        form->view()->layoutIfNeeded();
        auto shown = std::dynamic_pointer_cast<KycCell>(table->cellForRow({0, static_cast<int>(row)}));
        ASSERT_TRUE(shown);
        EXPECT_FALSE(overlapOnScreen(*shown, *confirm)) << "the row lies under the button";
    }
    table->setContentOffset({0, 0});
    synthetic_touches::pan(table, {0, -3000});
    form->view()->layoutIfNeeded();
    auto last = table->cellForRow({0, static_cast<int>(Row::isDefault)});
    ASSERT_TRUE(last);
    // At least 16 points stay free above the button, with half a point for rounding. With the
    // button's top at 700, the last row must end at 684.5 or higher.
    EXPECT_LE(frameInWindow(*last).maxY(), frameInWindow(*confirm).minY() - 16 + 0.5) << "dragged to the end";
}

TEST_F(AddressFormTest, GalleryOfTheAddressForm)
{
    setBundle(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
    const std::int64_t id = saveAddress();
    for (const char* language : {"en", "zh-Hans"}) {
        // Set before show(), so the form is built in this language.
        Localized::manager().setLanguage(language);
        show();
        galleryPicture(*window, home(), std::string("address-form-add-") + language);
        navigation->popViewController(false);
        drain();
        show(id);
        form->table()->setContentOffset({0, 0});
        galleryPicture(*window, home(), std::string("address-form-edit-") + language);
        synthetic_touches::pan(form->table(), {0, -3000}); // at the end: the last row above the button
        galleryPicture(*window, home(), std::string("address-form-edit-end-") + language);
        navigation->popViewController(false);
        drain();
    }
}

// Whatever the server or the network does to the submission, the form ends with no indicator,
// every value kept and the button following canSubmit(), one message, and no success toast for
// an unconfirmed address.
class AddressFormFaultTest : public FaultTest<AddressFormTest> {};

TEST_P(AddressFormFaultTest, EndsInAStateThePersonUnderstands)
{
    // The setup stops just short of sending, with every field filled and editing ended, so the tap
    // is the only step that starts the request under test.
    checkRule({.method = "POST",
               .path = kAddPath,
               .good = [] { return Answer::envelope(200, "success"); },
               .setUp =
                   [this] {
                       show();
                       fillEverything();
                       window->endEditing(true);
                       drain();
                   },
               .tap = [this] { synthetic_touches::tap(button()); },
               .state =
                   [this] {
                       // Being back on the screen below counts as success, because the form pops
                       // itself only after a confirmed address.
                       if (navigation->topViewController() == screen) {
                           return ScreenState{.usable = true, .succeeded = true};
                       }
                       // If the form is still there, the person can try again only when the button
                       // is on and the values are kept. City and phone stand for all the fields
                       // here.
                       return ScreenState{.usable = button()->isEnabled() && text(Row::city) == "London" &&
                                                    text(Row::phone) == "7700900123"};
                   },
               .doneToast = "This address has been added"});
}
// Creates the suite's cases from the shared fault table; a TEST_P runs nothing until it is given
// its parameters.
VORLIX_FAULT_TABLE(AddressFormFaultTest);

} // namespace
