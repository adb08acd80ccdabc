// The text accessors: every key with its English text and "%@" arguments, in both languages,
// the accessor names, the table roots and where texts are looked up.
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "platform/foundation/Bundle.hpp"
#include "tests/app/resources/ResourceTest.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Counts occurrences that do not overlap, since each search resumes behind the last hit: "a %@ b
// %@" holds two "%@". The part must not be empty, as an empty one would be found at the same place
// for ever.
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

// The pointers lead into the generated table itself, not to copies, so they outlive the loop.
// Comparing with a std::string compares characters, although row.table is a plain C string.
std::vector<const TextRow*> rowsOf(const std::string& table)
{
    std::vector<const TextRow*> rows;
    for (const auto& row : textRows()) {
        if (row.table == table) {
            rows.push_back(&row);
        }
    }
    return rows;
}

TEST(TextTableTest, KeysInByteOrderWithDistinctAccessorsNamedByTheRule)
{
    const auto localizable = rowsOf("Localizable");
    ASSERT_EQ(localizable.size(), 379u);
    ASSERT_EQ(rowsOf("InfoPlist").size(), 7u);
    // The string views make this a comparison of characters; the bare pointers would be ordered by
    // address. In byte order capitals come before small letters, so "ID" stands ahead of
    // "In_progress".
    EXPECT_TRUE(std::is_sorted(localizable.begin(), localizable.end(), [](const TextRow* a, const TextRow* b) {
        return std::string_view(a->key) < std::string_view(b->key);
    }));

    std::map<std::string, std::string> accessorOf;
    std::set<std::string> names;
    std::map<std::size_t, int> byArguments;
    for (const auto* row : localizable) {
        accessorOf[row->key] = row->accessor;
        names.insert(row->accessor);
        ++byArguments[row->arguments];
        // The argument count in the row must match the markers in its English text, because the
        // tests below build their arguments from that count.
        EXPECT_EQ(count(row->english, "%@"), row->arguments) << row->key;
    }
    // The set drops repeated names, so equal sizes mean that no two rows share an accessor.
    EXPECT_EQ(names.size(), localizable.size());
    // 350 + 25 + 4 gives the 379 rows above. No text takes more than two arguments, which is why
    // two sample arguments are enough for any row in the later tests.
    EXPECT_EQ(byArguments, (std::map<std::size_t, int>{{0, 350}, {1, 25}, {2, 4}}));

    // The naming rule puts the leading run of capitals in lower case. In a run of several, the
    // last capital stays if a letter or the end of the key follows, so "CVV" becomes "cvV" and
    // "CFBundleDisplayName" becomes "cfBundleDisplayName". Before an underscore the whole run
    // changes, as in "QR_Code" to "qr_Code".
    const std::pair<const char*, const char*> named[] = {
        {"About_Us", "about_Us"}, {"Btn_IKnow", "btn_IKnow"}, {"In_progress", "in_progress"},
        {"Address_Default2", "address_Default2"}, {"CVV", "cvV"}, {"ID", "iD"}, {"KYC", "kyC"}, {"PIN", "piN"},
        {"QA", "qA"}, {"QR_Code", "qr_Code"}, {"USDT_Deposit_Tips", "usdt_Deposit_Tips"},
    };
    for (const auto& [key, accessor] : named) {
        // Indexing the map with a key it lacks inserts an empty name, so a key that left the table
        // fails here as a plain mismatch.
        EXPECT_EQ(accessorOf[key], accessor) << key;
    }
    std::map<std::string, std::string> infoPlist;
    for (const auto* row : rowsOf("InfoPlist")) {
        infoPlist[row->key] = row->accessor;
    }
    EXPECT_EQ(infoPlist["CFBundleDisplayName"], "cfBundleDisplayName");
    EXPECT_EQ(infoPlist["NSFaceIDUsageDescription"], "nsFaceIDUsageDescription");
}

class TextAccessorTest : public ResourceTest {};

TEST_F(TextAccessorTest, EveryAccessorGivesItsEnglishTextFromTheShippedTable)
{
    Localized::manager(); // English on a first start
    for (const auto& row : textRows()) {
        const Args markers(row.arguments, "%@"); // filling "%@" with itself gives the format back
        EXPECT_EQ(row.call(markers), row.english) << row.key;
        // Asks the bundle itself, because the accessor also carries its English text as a fallback
        // and could give the right answer for a key the table lacks.
        EXPECT_EQ(bundle()->localizedString(row.key, "", row.table), row.english) << row.key;
    }
}

TEST_F(TextAccessorTest, EveryAccessorReadsItsKeyThroughATableSourceOfAnotherLanguage)
{
    Localized::manager(); // the app in English
    // The language folder opened as a bundle of its own serves as the reference: it gives the
    // Chinese texts while the app stays in English.
    const auto chinese = Bundle::atPath(shippedResources() / "zh-Hans.lproj");
    ASSERT_TRUE(chinese);
    for (const auto& row : textRows()) {
        const Args markers(row.arguments, "%@");
        // Only the preferred languages are set here; the absent locale leaves the choice of table
        // to them.
        const R::TextSource source{bundle(), row.table, std::vector<std::string>{"zh-Hans"}, std::nullopt};
        EXPECT_EQ(row.callFrom(source, markers), chinese->localizedString(row.key, "", row.table)) << row.key;
        EXPECT_EQ(row.call(markers), row.english) << row.key; // the app's own root stays English
    }
}

TEST_F(TextAccessorTest, EachStringRootReadsItsOwnLanguage)
{
    Localized::manager(); // the app in English
    const auto chineseFolder = Bundle::atPath(shippedResources() / "zh-Hans.lproj");
    ASSERT_TRUE(chineseFolder);
    struct Case {
        const char* name;
        R::StringRoot root;
    };
    // Four ways to reach the same Chinese tables. "fr" has no table here, so the third case goes
    // on to "zh-Hans" and the fourth, whose list offers nothing else, is decided by its locale.
    // "zh-Hans_CN" finds the folder without the region.
    const Case cases[] = {
        {"a bundle", R::string::root(chineseFolder)},
        {"a locale", R::string::rootForLocale("zh-Hans_CN")},
        {"preferred languages", R::string::rootForPreferredLanguages({"fr", "zh-Hans"})},
        {"preferred languages and a locale", R::string::rootForPreferredLanguages({"fr"}, "zh-Hans_CN")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RS::btn_Confirm(RS::source(c.root)), "确认") << c.name;
        EXPECT_EQ(RS::converted_To(RS::source(c.root), "10 USD", "9.2 EUR"), "10 USD 已兑换为 9.2 EUR") << c.name;
        // Only a difference from the app's own English text is asked for, which is enough to show
        // that the root reaches the InfoPlist table as well.
        EXPECT_NE(R::string::infoPlist::nsCameraUsageDescription(R::string::infoPlist::source(c.root)),
                  R::string::infoPlist::nsCameraUsageDescription())
            << c.name;
        EXPECT_EQ(R::string::launchScreen::source(c.root).tableName, "LaunchScreen") << c.name;
    }
    // A root without a bundle, languages or locale of its own follows the app, which is still in
    // English.
    EXPECT_EQ(RS::btn_Confirm(RS::source(R::string::root())), "Confirm");
    EXPECT_EQ(R::string::root(), (R::StringRoot{bundle(), std::nullopt, std::nullopt}));
    EXPECT_EQ(RS::source(R::string::root()), RS::source());

    // A locale keeps R's bundle and prefers no language; a table's own preferred languages
    // replace the root's and keep its locale.
    const auto english = R::string::rootForLocale("en_US");
    EXPECT_EQ(english, (R::StringRoot{bundle(), std::nullopt, "en_US"}));
    // The locale says English and the list says Chinese. The lookup below gives Chinese, so
    // preferred languages win over the locale.
    const auto preferred = RS::source(english, {"zh-Hans"});
    EXPECT_EQ(preferred, (R::TextSource{bundle(), "Localizable", std::vector<std::string>{"zh-Hans"}, "en_US"}));
    EXPECT_EQ(RS::btn_Confirm(preferred), "确认");
    // The table's list replaces the root's instead of being added to it: with "zh-Hans" still in
    // front, the answer would be Chinese.
    EXPECT_EQ(RS::btn_Confirm(RS::source(R::string::rootForPreferredLanguages({"zh-Hans"}), {"en"})), "Confirm");

    // With the app in Chinese, the English roots still answer in English.
    Localized::manager().setLanguage("zh-Hans");
    EXPECT_EQ(RS::btn_Confirm(), "确认");
    EXPECT_EQ(RS::btn_Confirm(RS::source(english)), "Confirm");
    EXPECT_EQ(RS::btn_Confirm(RS::source(R::string::root(Bundle::atPath(shippedResources() / "en.lproj")))), "Confirm");
    // This root follows the app, now in Chinese, so the English answer comes from the list given
    // to the table alone.
    EXPECT_EQ(RS::btn_Confirm(RS::source(R::string::root(), {"en"})), "Confirm");
}

TEST_F(TextAccessorTest, EveryChineseTextHoldsItsArgumentsInOrder)
{
    Localized::manager().setLanguage("zh-Hans");
    for (const auto& row : textRows()) {
        // Each row gets both texts, whatever it takes; an accessor with one argument uses the
        // first and leaves the second out. The unusual brackets keep the samples from matching a
        // shipped text by chance.
        const std::string text = row.call({"«1»", "«2»"});
        EXPECT_FALSE(text.empty()) << row.key;
        EXPECT_EQ(count(text, "%@"), 0u) << row.key << ": " << text;
        const auto first = text.find("«1»");
        const auto second = text.find("«2»");
        // Checks both directions: a text with one argument must show «1» and must not show «2»,
        // and a text without arguments shows neither.
        EXPECT_EQ(first != std::string::npos, row.arguments >= 1) << row.key << ": " << text;
        EXPECT_EQ(second != std::string::npos, row.arguments == 2) << row.key << ": " << text;
        if (row.arguments == 2) {
            // Markers are filled from left to right, so a translation that needs the arguments in
            // another order cannot be written with plain "%@".
            EXPECT_LT(first, second) << row.key << ": " << text;
        }
    }
    EXPECT_EQ(RS::btn_Confirm(), "确认");
    EXPECT_EQ(RS::converted_To("10 USD", "9.2 EUR"), "10 USD 已兑换为 9.2 EUR");
}

TEST_F(TextAccessorTest, EachAccessorReadsItsOwnKeyAndFallsBackToItsEnglishText)
{
    // A Chinese table whose every text names its key, and English tables without any key.
    const auto root = useOwnBundle();
    std::map<std::string, std::string> chinese;
    for (const auto& row : textRows()) {
        // For a key K with two arguments the table holds "<K> %@ %@", and the accessor must later
        // give "<K> a b". An accessor wired to a wrong key shows that key's name in the failure.
        std::string text = std::string("<") + row.key + ">";
        for (std::size_t i = 0; i < row.arguments; ++i) {
            text += " %@";
        }
        // Lines are gathered by table, because each table becomes one .strings file and writeFile
        // replaces what a file held before.
        chinese[row.table] += "\"" + std::string(row.key) + "\" = \"" + text + "\";\n";
    }
    for (const auto& [table, contents] : chinese) {
        writeFile(root / "zh-Hans.lproj" / (table + ".strings"), contents);
        // The English files exist but hold only a comment, so after the switch to English no table
        // can supply a text.
        writeFile(root / "en.lproj" / (table + ".strings"), "/* nothing yet */\n");
    }

    Localized::manager().setLanguage("zh-Hans");
    for (const auto& row : textRows()) {
        std::string expected = std::string("<") + row.key + ">";
        const Args args{"a", "b"};
        for (std::size_t i = 0; i < row.arguments; ++i) {
            expected += " " + args[i];
        }
        EXPECT_EQ(row.call(args), expected) << row.accessor;
    }

    Localized::manager().setLanguage("en");
    for (const auto& row : textRows()) {
        // With no entry to find, the English must come from the accessor itself. A Chinese text
        // kept from the loop above would show up as "<key>".
        EXPECT_EQ(row.call(Args(row.arguments, "%@")), row.english) << row.accessor;
    }
}

TEST_F(TextAccessorTest, TextsWithLineBreaksArgumentsAndTypographicCharacters)
{
    Localized::manager();
    EXPECT_EQ(R::string::localizable::activated(), "Activated");
    EXPECT_EQ(RS::cvV(), "CVV");
    EXPECT_EQ(RS::btn_IKnow(), "Got it\xEF\xBC\x81"); // U+FF01
    EXPECT_EQ(RS::kyc_Title(), "Let\xE2\x80\x99s verify your identity"); // U+2019
    EXPECT_EQ(RS::kyc_Address(), "Upload address information\n\n(Driver's license Utility bill Bank statement)\"");
    // Three line breaks, so the tips run over four lines.
    EXPECT_EQ(count(RS::usdt_Deposit_Tips(), "\n"), 3u);
    EXPECT_EQ(RS::converted_To("a", "b"), "a converted to b");
    EXPECT_EQ(RS::free_Limit_Recharge_Subtitle("100 USD", "24"),
              "Recharging 100 USD within 24 hours, we will open the card for you for free.");
    // The caller passes the bare number; the "H" behind it is part of the text.
    EXPECT_EQ(RS::free_Rule_Content("72"),
              "1. Each user can only apply once for each card for free. \n"
              "2. The validity period of the recharge is 72H, and it will be cleared when it expires. \n"
              "3. Each person can only apply for one free card per day");
    EXPECT_EQ(RS::converted_To("%@", "x"), "%@ converted to x"); // an argument is never filled in
    EXPECT_EQ(R::string::infoPlist::cfBundleDisplayName(), "ZIMBROOK");
    EXPECT_EQ(R::string::infoPlist::nsFaceIDUsageDescription(), "App needs to verification your identify");
}

TEST(FillArgumentsTest, EachMarkerTakesTheNextArgumentAsItIs)
{
    struct Case {
        const char* format;
        // An initializer_list only refers to its elements. In this brace initialization their
        // array lives as long as the cases do, so the loop below may still read it; a list
        // assigned later from a temporary would dangle.
        std::initializer_list<std::string_view> arguments;
        const char* filled;
    };
    const Case cases[] = {
        {"a %@ b %@", {"1", "2"}, "a 1 b 2"},
        {"%@%@", {"x"}, "x%@"},        // a marker without an argument stays
        {"no marker", {"x"}, "no marker"},
        {"100% of %@", {"50%"}, "100% of 50%"}, // no other directive
        {"%@", {"%@ and %@"}, "%@ and %@"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(R::string::fillArguments(c.format, c.arguments), c.filled) << c.format;
    }
}

TEST_F(TextAccessorTest, TableRootsAndSourcesSayWhereTextsAreLookedUp)
{
    EXPECT_EQ(R::bundle(), bundle());
    EXPECT_EQ(RS::source(), (R::TextSource{bundle(), "Localizable", std::nullopt, std::nullopt}));
    EXPECT_EQ(RS::source(), R::string::localizable::source());
    EXPECT_EQ(R::string::infoPlist::source().tableName, "InfoPlist");
    EXPECT_EQ(R::string::launchScreen::source().tableName, "LaunchScreen");
    EXPECT_EQ(R::project::developmentRegion, "en");

    Localized::manager(); // the app in English
    auto preferred = RS::source();
    // "fr" matches no table and is passed over, so the second language in the list answers.
    preferred.preferredLanguages = std::vector<std::string>{"fr", "zh-Hans"};
    EXPECT_EQ(R::string::text(preferred, "Btn_Confirm", "Confirm"), "确认");
    auto byLocale = RS::source();
    byLocale.locale = "zh-Hans_CN";
    EXPECT_EQ(R::string::text(byLocale, "Btn_Confirm", "Confirm"), "确认");
    auto unknown = RS::source();
    unknown.preferredLanguages = std::vector<std::string>{"fr"};
    EXPECT_EQ(R::string::text(unknown, "Btn_Confirm", "Confirm"), "Confirm"); // the app language
    // A key that no table holds gives the caller's fallback, not the key.
    EXPECT_EQ(R::string::text(RS::source(), "No_Such_Key", "Fallback"), "Fallback");

    // Another bundle answers from its own folder, whatever the app language.
    const auto other = home() / "Other";
    writeFile(other / "en.lproj" / "Localizable.strings", "\"Btn_Confirm\" = \"OK\";\n");
    Localized::manager().setLanguage("zh-Hans");
    // "OK" can only come from the other folder: the main bundle would answer "确认" and the fallback
    // would be "Confirm". That bundle has no Chinese table, so its English one answers although
    // the app is in Chinese. The two empty braces mean no preferred languages and no locale.
    EXPECT_EQ(R::string::text({make<Bundle>(other), "Localizable", {}, {}}, "Btn_Confirm", "Confirm"), "OK");
}

} // namespace
