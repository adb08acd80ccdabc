// The dialling-code picker against the server peer: loading, live search (also typed before
// the list arrived), the remembered choices and what they resolve to, failed and empty answers,
// and leaving early.
#include "app/tools/CountryViewController.hpp"
#include "app/tools/PageLoadView.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "devserver/service/RegionList.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "tests/app/support/StoreTest.hpp"

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

using Lines = std::vector<std::string>;
constexpr char kRegionPath[] = "/user/info/identity/region/list";

// Takes the answer by value, so the caller's own is left as it was. The server keeps a marked
// answer back until releaseHeld is called, which gives a test time to act while the request is
// pending.
Answer held(Answer answer)
{
    answer.hold = true;
    return answer;
}

// A small list of regions: code, dialling code, name.
std::string regionsJson(const std::vector<std::array<const char*, 3>>& regions)
{
    std::string json = "[";
    for (const auto& [code, phone, desc] : regions) {
        // The text is longer than its opening bracket once a region has been added, so the comma
        // goes before every region but the first. Values are inserted without escaping, so they
        // must not contain quotes or backslashes.
        json += std::string(json.size() > 1 ? "," : "") + R"({"code":")" + code + R"(","phoneCode":")" + phone +
                R"(","desc":")" + desc + R"("})";
    }
    return json + "]";
}

// Signs a user in, opens pickers on the navigation stack and reads what they show through their
// own table methods. Each choice handed to the select block is collected in chosen.
class CountryPickerTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Resources are read from the source tree, which gives the titles their real wording.
        setBundle(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
        signIn(email);
    }

    static void drain() { RunLoop::main().runUntilIdle(); }

    // Pushes a picker that records its choices, as the phone row does, and waits for the list
    // unless it is held back.
    std::shared_ptr<CountryViewController> open(bool waitForList = true)
    {
        auto picker = make<CountryViewController>();
        picker->selectBlock = [this](const RegionModel& region) { chosen.push_back(region); };
        // The count of answers runs on through the whole test, so it is taken before the push; a
        // second picker then waits for its own answer and not for the first one's.
        const std::size_t before = answered(kRegionPath);
        navigation->pushViewController(picker, false);
        drain();
        if (waitForList) {
            // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
            EXPECT_TRUE(waitForAnswers(kRegionPath, before + 1));
            drain();
        }
        picker->view()->layoutIfNeeded();
        return picker;
    }

    // Asks the data source for each row in turn, so rows that are not scrolled into view are read
    // as well.
    static Lines names(CountryViewController& picker, UITableView& table, int section)
    {
        Lines shown;
        for (int row = 0; row < picker.numberOfRowsInSection(table, section); ++row) {
            auto cell = picker.cellForRowAt(table, {.section = section, .row = row});
            shown.push_back(cell->textLabel()->text().value_or(""));
        }
        return shown;
    }
    static Lines results(CountryViewController& picker) { return names(picker, *picker.resultTable(), 0); }
    static Lines history(CountryViewController& picker)
    {
        auto& table = *picker.table();
        // The history is section 0 only while there are two sections. With one section, section 0
        // is the list of all regions, so the answer is an empty list.
        return picker.numberOfSections(table) == 2 ? names(picker, table, 0) : Lines{};
    }

    static std::shared_ptr<PageLoadView> cover(const std::shared_ptr<UIView>& view)
    {
        // Looks at direct subviews only, so a cover on the table is not found by asking for the
        // one on the picker's view, and the other way round.
        for (const auto& subview : view->subviews()) {
            if (auto found = std::dynamic_pointer_cast<PageLoadView>(subview)) {
                return found;
            }
        }
        return nullptr;
    }

    static std::optional<Lines> storedHistory()
    {
        // Gives nothing when the stored value is not a list of strings, such as a number or a
        // dictionary.
        return UserDefaults::standard().stringArrayForKey(defaultsKey(UserDefaultsKeys::countries));
    }
    static void storeHistory(const PlistValue& value)
    {
        UserDefaults::standard().set(value, defaultsKey(UserDefaultsKeys::countries));
    }
    static PlistValue codes(const Lines& lines) { return PlistValue::Array(lines.begin(), lines.end()); }

    std::vector<RegionModel> chosen;
};

TEST_F(CountryPickerTest, AQueryTypedWhileLoadingIsSearchedOnceTheListArrives)
{
    server.script("GET", kRegionPath, held(Answer::envelope(200, "", devserver::regionListJson())));
    auto picker = open(false);
    // Waits until the request has reached the server, so the typing below surely happens while the
    // answer is pending.
    ASSERT_TRUE(waitFor([&] { return !requestsTo(kRegionPath).empty(); }));

    // The loading cover lies under the search header, and the field takes typing.
    auto loading = cover(picker->view());
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->config()->isLoading);
    const auto& subviews = picker->view()->subviews();
    // Later subviews are drawn on top, so a smaller index means that the cover lies beneath the
    // header.
    EXPECT_LT(std::find(subviews.begin(), subviews.end(), loading) - subviews.begin(),
              std::find(subviews.begin(), subviews.end(), picker->headerView()) - subviews.begin());
    EXPECT_TRUE(picker->searchView()->typeForTesting(" 86 "));
    EXPECT_FALSE(picker->resultTable()->isHidden());
    // The result table opens as soon as there is a query, even though there is nothing to search
    // yet.
    EXPECT_TRUE(results(*picker).empty());

    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kRegionPath, 1));
    drain();
    EXPECT_EQ(cover(picker->view()), nullptr);
    // The trimmed query matches anywhere in the dialling code: 86, 686, 386 and 886. No further
    // typing was needed; the arrival of the list ran the search.
    EXPECT_EQ(results(*picker), (Lines{"China", "Kiribati", "Slovenia", "Taiwan"}));
    EXPECT_FALSE(picker->resultTable()->isHidden());
}

TEST_F(CountryPickerTest, AChoiceIsRememberedHandedOverAndThePickerLeaves)
{
    storeHistory(codes({"44", "86"}));
    // The block below drops the test's own reference to the picker, so the weak pointer can tell
    // whether anything else still holds it.
    std::weak_ptr<CountryViewController> weak;
    {
        auto picker = open();
        weak = picker;
        // The history stores dialling codes, not regions. 44 is shared, and Guernsey is the first
        // region in the list that has it.
        EXPECT_EQ(history(*picker), (Lines{"Guernsey", "China"}));
        EXPECT_TRUE(picker->searchView()->typeForTesting("86"));
        // The result table has just been shown, so it is laid out to have a row that can be
        // tapped.
        picker->resultTable()->layoutIfNeeded();
        list_drivers::tapRow(picker->resultTable(), {.section = 0, .row = 0});
        drain();
    }
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].desc, "China");
    EXPECT_EQ(chosen[0].stylizedCode(), "+86");
    EXPECT_EQ(storedHistory(), (Lines{"86", "44"})); // moved to the front, not repeated
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(weak.expired());

    // Opened again: the choice heads the history, above all regions.
    auto again = open();
    auto& table = *again->table();
    ASSERT_EQ(again->numberOfSections(table), 2);
    EXPECT_EQ(again->titleForHeaderInSection(table, 0), "Commonly used area code");
    EXPECT_EQ(again->titleForHeaderInSection(table, 1), "Other area codes");
    EXPECT_DOUBLE_EQ(again->heightForHeaderInSection(table, 1), 30);
    EXPECT_EQ(history(*again), (Lines{"China", "Guernsey"}));
    EXPECT_GT(again->numberOfRowsInSection(table, 1), 200);
}

TEST_F(CountryPickerTest, ASharedCodeResolvesToTheFirstRegionWithIt)
{
    storeHistory(codes({"1"}));
    auto picker = open();
    // The stored "1" does not say which region was chosen, so every use of it lands on the first
    // match in list order.
    ASSERT_EQ(history(*picker), Lines{"American Samoa"});
    list_drivers::tapRow(picker->table(), {.section = 0, .row = 0});
    drain();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].code, "AS");
    // Choosing the same code again leaves a single entry.
    EXPECT_EQ(storedHistory(), Lines{"1"});
}

TEST_F(CountryPickerTest, HistoryShowsAtMostThreeResolvedCodesAndKeepsTheRest)
{
    struct Case {
        const char* name;
        PlistValue stored;
        Lines shown;
        std::optional<Lines> kept;
    };
    // Unknown codes are skipped for display, so 44, 999, 86 shows two rows, and a list of five
    // shows its first three. Showing the history must not trim what is stored. A value of the
    // wrong type counts as no history.
    const Case cases[] = {
        {"one unknown", codes({"44", "999", "86"}), {"Guernsey", "China"}, Lines{"44", "999", "86"}},
        {"five", codes({"7", "33", "49", "81", "86"}), {"Kazakhstan", "France", "Germany"},
         Lines{"7", "33", "49", "81", "86"}},
        {"a number", PlistValue(86), {}, std::nullopt},
        {"a dictionary", PlistValue(PlistValue::Dictionary{{"86", PlistValue("China")}}), {}, std::nullopt},
    };
    for (const auto& c : cases) {
        storeHistory(c.stored);
        auto picker = open();
        EXPECT_EQ(history(*picker), c.shown) << c.name;
        // Without a history there is one section, and its header has height 0, so no empty heading
        // appears above the regions.
        EXPECT_EQ(picker->numberOfSections(*picker->table()), c.shown.empty() ? 1 : 2) << c.name;
        EXPECT_DOUBLE_EQ(picker->heightForHeaderInSection(*picker->table(), 0), c.shown.empty() ? 0 : 30) << c.name;
        // Leaves without choosing, so the store can be compared with what was put in.
        navigation->popViewController(false);
        drain();
        EXPECT_EQ(storedHistory(), c.kept) << c.name;
    }
    EXPECT_TRUE(chosen.empty());
}

TEST_F(CountryPickerTest, SearchTrimsBlanksAndMatchesNameCodeOrRegionCode)
{
    server.script("GET", kRegionPath,
                  Answer::envelope(200, "", regionsJson({{"GB", "44", "United Kingdom"},
                                                         {"CN", "86", "China"},
                                                         {"FR", "33", "France"},
                                                         {"TW", "886", "Taiwan"},
                                                         {"CI", "225", "Côte d'Ivoire"}})));
    auto picker = open();
    struct Case {
        const char* query;
        bool shown;
        Lines found;
    };
    // A query of two blanks opens the result table but finds nothing, while an empty one hides the
    // table. Tabs and spaces are trimmed but a newline is not, so "33\n" finds nothing where
    // "\t33\t" finds France. "gb" matches the region code, whatever its case, and "an" matches
    // inside two names.
    const Case cases[] = {
        {"", false, {}},
        {"  ", true, {}},
        {" 86 ", true, {"China", "Taiwan"}},
        {"gb", true, {"United Kingdom"}},
        {"an", true, {"France", "Taiwan"}},
        {"\t33\t", true, {"France"}},
        {"33\n", true, {}},
        {"côte", true, {"Côte d'Ivoire"}}, // non-ASCII letters match in any case
    };
    for (const auto& c : cases) {
        // Everything is selected first, so the paste replaces the previous query and the field
        // holds exactly this case's text.
        picker->searchView()->selectForTesting({0, picker->searchView()->text().value_or("").size()});
        if (std::string(c.query).empty()) {
            picker->searchView()->deleteBackwardForTesting();
        } else {
            picker->searchView()->pasteForTesting(c.query);
        }
        EXPECT_EQ(picker->resultTable()->isHidden(), !c.shown) << c.query;
        EXPECT_EQ(results(*picker), c.found) << c.query;
    }
    // The return key ends editing.
    EXPECT_TRUE(picker->searchView()->isFirstResponder());
    picker->searchView()->pressReturnForTesting();
    EXPECT_FALSE(picker->searchView()->isFirstResponder());
}

TEST_F(CountryPickerTest, FailedAnswersLeaveAnEmptyListAndAnEmptyOneShowsTheEmptyCover)
{
    struct Case {
        const char* name;
        Answer answer;
        bool emptyCover;
    };
    Answer dropped;
    dropped.drop = true;
    // The empty cover belongs to a successful answer with no regions in it. A failure or data of
    // the wrong shape gives an empty table without it.
    const Case cases[] = {
        {"server error", Answer::envelope(500, "busy"), false},
        {"data not a list", Answer::envelope(200, "", R"({"code":"CN"})"), false},
        {"empty list", Answer::envelope(200, "", "[]"), true},
        {"dropped", dropped, false}, // last: the client sends a dropped request again
    };
    for (const auto& c : cases) {
        if (c.answer.drop) {
            // The handler gives the repeated request the same treatment, so the drop lasts until
            // the client gives up.
            server.handle("GET", kRegionPath, [answer = c.answer](const ReceivedRequest&) { return answer; });
        } else {
            server.script("GET", kRegionPath, c.answer);
        }
        auto picker = open(false);
        // The loading cover going away marks the end of every case, including the dropped one,
        // which has no answer to count.
        EXPECT_TRUE(waitFor([&] { return cover(picker->view()) == nullptr; })) << c.name;
        drain();
        EXPECT_EQ(picker->numberOfSections(*picker->table()), 1) << c.name;
        EXPECT_EQ(picker->numberOfRowsInSection(*picker->table(), 0), 0) << c.name;
        // The empty cover is placed on the table, whereas the loading cover lies on the picker's
        // view.
        auto empty = cover(picker->table());
        EXPECT_EQ(empty != nullptr, c.emptyCover) << c.name;
        navigation->popViewController(false);
        drain();
    }
    EXPECT_TRUE(chosen.empty());
}

TEST_F(CountryPickerTest, LeavingBeforeTheAnswerChangesNothing)
{
    storeHistory(codes({"86"}));
    server.script("GET", kRegionPath, held(Answer::envelope(200, "", devserver::regionListJson())));
    // Once the block below ends, the navigation stack should be the last owner of the picker.
    std::weak_ptr<CountryViewController> weak;
    {
        auto picker = open(false);
        weak = picker;
    }
    // The request must be on its way before the picker leaves, or there would be no late answer to
    // test.
    ASSERT_TRUE(waitFor([&] { return !requestsTo(kRegionPath).empty(); }));
    navigation->popViewController(false);
    drain();
    // Checked before the answer is released: a pending request must not keep the picker alive.
    EXPECT_TRUE(weak.expired());
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kRegionPath, 1));
    drain();
    // The late answer finds no picker, so it must neither report a choice nor touch the history.
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(storedHistory(), Lines{"86"});
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(CountryPickerTest, HeaderFieldTablesAndCellsAreLaidOutAsDesigned)
{
    auto picker = open();
    const CGFloat width = picker->view()->bounds().width();
    EXPECT_EQ(picker->headerView()->frame(), (CGRect{0, 0, width, 60}));
    // 8 above, 44 for the field and 8 below make up the header's 60. The radius of 22 is half the
    // field's height, which rounds its ends fully.
    EXPECT_EQ(picker->searchView()->frame(), (CGRect{15, 8, width - 30, 44}));
    EXPECT_DOUBLE_EQ(picker->searchView()->layer()->cornerRadius, 22);
    EXPECT_EQ(picker->searchView()->returnKeyType, UIReturnKeyType::search);
    // The main table runs beneath the header and moves its content down by an inset, while the
    // result table itself begins at 60.
    EXPECT_DOUBLE_EQ(picker->table()->contentInset().top, 60);
    EXPECT_TRUE(picker->resultTable()->isHidden());
    EXPECT_DOUBLE_EQ(picker->resultTable()->frame().minY(), 60);
    EXPECT_EQ(picker->title(), "Select area code");

    auto& table = *picker->table();
    // This test stores no history, so section 0 holds all regions and its first row is the first
    // region of the server's list.
    auto first = picker->cellForRowAt(table, {.section = 0, .row = 0});
    EXPECT_EQ(first->reuseIdentifier(), "CountrySelectViewControllerCellID");
    EXPECT_EQ(first->textLabel()->text(), "Afghanistan");
    EXPECT_EQ(first->detailTextLabel()->text(), "+93");
    EXPECT_EQ(first->selectionStyle, UITableViewCellSelectionStyle::none);
}

} // namespace
