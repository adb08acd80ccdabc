// docs/peer.md tells the peer's rules with their figures, each table row naming the constant its
// figure comes from in its last cell. Every such row's figure is the code's, and every constant
// below has its row, so a figure changed on one side only fails here.
#include "devserver/http/HttpListener.hpp"
#include "devserver/http/ListenerFigures.hpp"
#include "devserver/service/Askers.hpp"
#include "devserver/service/CodeChecks.hpp"
#include "devserver/service/FieldBounds.hpp"
#include "devserver/service/LookupBounds.hpp"
#include "devserver/service/NetworkBounds.hpp"
#include "devserver/service/OperationProofs.hpp"
#include "devserver/service/PasswordChecks.hpp"
#include "devserver/service/PasswordPool.hpp"
#include "devserver/service/RepeatGuard.hpp"
#include "devserver/service/SandboxAddresses.hpp"
#include "devserver/service/SandboxCardPhone.hpp"
#include "devserver/service/SandboxDeposits.hpp"
#include "devserver/store/AccountStore.hpp"
#include "devserver/store/AttemptLog.hpp"
#include "devserver/store/CodeStore.hpp"
#include "devserver/store/Money.hpp"
#include "platform/net/HTTPClient.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace devserver {
namespace {

// Two maps keyed by a constant's name are built and compared: codeFigures() turns the compiled
// values into the wording the page uses, and pageFigures() reads the page's table rows line by
// line through cellsOf() and trimmed(). The test walks the first map to find rows that are absent
// or whose figure differs, then the second to find names the first does not hold. The names are
// plain strings matched exactly, so a constant added, renamed or dropped has to be changed in
// codeFigures() and in the page together. Times are divided as milliseconds and sizes as bytes.
constexpr std::int64_t kPeerFigureSecond = 1000;
constexpr std::int64_t kPeerFigureMinute = 60 * kPeerFigureSecond;
constexpr std::int64_t kPeerFigureHour = 60 * kPeerFigureMinute;
constexpr std::int64_t kPeerFigureKiB = 1024;
constexpr std::int64_t kPeerFigureMiB = 1024 * kPeerFigureKiB;

// "10 minutes" for 600,000 in minutes; a value that is no whole number of the unit gives a text
// no row starts with.
std::string inUnit(std::int64_t value, std::int64_t unit, const std::string& word)
{
    // A remainder is reported in the text instead of being rounded away: 90,000 in minutes leaves
    // 30,000, and a rounded "1 minute" could match a row that is wrong. The text then shows up in
    // the test's failure message with the raw value.
    if (value % unit != 0) {
        return "not a whole number of " + word + ": " + std::to_string(value);
    }
    const std::int64_t count = value / unit;
    // The unit takes an "s" except after a count of 1 or when it ends in 'B', so 3,600,000 in
    // hours gives "1 hour", 7,200,000 gives "2 hours" and 65,536 in KiB gives "64 KiB".
    return std::to_string(count) + " " + word + (count == 1 || word.back() == 'B' ? "" : "s");
}

// The figure each constant of the code has, as the page writes it.
std::map<std::string, std::string> codeFigures()
{
    // Default-constructed, so the listener rows are held to the default limits, not to those some
    // caller sets.
    const HttpListenerLimits limits;
    // Each key must equal the text between the backticks in the row's last cell, down to the class
    // prefix or the "()" of a function. A value given as a bare number has only that number
    // compared, so the words after it in the page's cell are not checked; one given with its unit
    // has the unit compared too. The count() calls drop the duration's own unit, so their divisor
    // is right only while those durations count milliseconds.
    return {
        {"CodeStore::kLifeMilliseconds", inUnit(CodeStore::kLifeMilliseconds, kPeerFigureMinute, "minute")},
        {"CodeStore::kResendMilliseconds", inUnit(CodeStore::kResendMilliseconds, kPeerFigureMinute, "minute")},
        {"CodeStore::kWrongTriesAllowed", std::to_string(CodeStore::kWrongTriesAllowed)},
        {"CodeStore::kWrongTriesPerHour", std::to_string(CodeStore::kWrongTriesPerHour)},
        {"CodeStore::kWrongTriesPerDay", std::to_string(CodeStore::kWrongTriesPerDay)},
        {"CodeStore::kKeptAfterLifeMilliseconds",
         inUnit(CodeStore::kKeptAfterLifeMilliseconds, kPeerFigureHour, "hour")},
        {"kSendsPerAddressPerHour", std::to_string(kSendsPerAddressPerHour)},
        {"kSendsPerNetworkPerHour", std::to_string(kSendsPerNetworkPerHour)},
        {"kSendsPerWideNetworkPerHour", std::to_string(kSendsPerWideNetworkPerHour)},
        {"kSendsInAllPerHour", std::to_string(kSendsInAllPerHour)},
        {"kSmsSendsPerAccountPerHour", std::to_string(kSmsSendsPerAccountPerHour)},
        {"kSmsSendsPerAccountPerNumberPerHour", std::to_string(kSmsSendsPerAccountPerNumberPerHour)},
        {"kSignUpsPerAddressPerDay", std::to_string(kSignUpsPerAddressPerDay)},
        {"kSignUpsPerNetworkPerDay", std::to_string(kSignUpsPerNetworkPerDay)},
        {"kSignUpsPerWideNetworkPerDay", std::to_string(kSignUpsPerWideNetworkPerDay)},
        {"kVerifiedPhoneMilliseconds", inUnit(kVerifiedPhoneMilliseconds, kPeerFigureMinute, "minute")},
        {"kProofMilliseconds", inUnit(kProofMilliseconds, kPeerFigureMinute, "minute")},
        {"kFieldCharacters", std::to_string(kFieldCharacters) + " characters"},
        {"kNicknameCharacters", std::to_string(kNicknameCharacters) + " characters"},
        {"kLocaleCharacters", std::to_string(kLocaleCharacters) + " characters"},
        {"kInviteCodeCharacters", std::to_string(kInviteCodeCharacters) + " characters"},
        {"kWrongPasswordsPerQuarter", std::to_string(kWrongPasswordsPerQuarter)},
        {"kWrongPasswordsPerHour", std::to_string(kWrongPasswordsPerHour)},
        {"kWrongPasswordsPerDay", std::to_string(kWrongPasswordsPerDay)},
        {"kWrongPasswordsPerAddressPerHour", std::to_string(kWrongPasswordsPerAddressPerHour)},
        {"kWrongPasswordsPerNetworkPerHour", std::to_string(kWrongPasswordsPerNetworkPerHour)},
        {"kWrongPasswordsPerWideNetworkPerHour", std::to_string(kWrongPasswordsPerWideNetworkPerHour)},
        {"kDeviceSecretBytes", std::to_string(kDeviceSecretBytes) + " bytes"},
        {"kReplacedSecretGraceMilliseconds", inUnit(kReplacedSecretGraceMilliseconds, kPeerFigureMinute, "minute")},
        {"kDevicesPerAccount", std::to_string(kDevicesPerAccount)},
        {"AccountStore::kSessionsPerAccount", std::to_string(AccountStore::kSessionsPerAccount)},
        {"AccountStore::kTokenGraceMilliseconds",
         inUnit(AccountStore::kTokenGraceMilliseconds, kPeerFigureSecond, "second")},
        {"kStampSpanMilliseconds", inUnit(kStampSpanMilliseconds, kPeerFigureMinute, "minute")},
        {"kRepeatWindowMilliseconds", inUnit(kRepeatWindowMilliseconds, kPeerFigureMinute, "minute")},
        {"largestBalance()", largestBalance().stringValue()},
        {"leastDeposit()", leastDeposit().stringValue()},
        {"kLookupsPerAccountPerHour", std::to_string(kLookupsPerAccountPerHour)},
        {"kAddressesPerAccount", std::to_string(kAddressesPerAccount)},
        {"AttemptLog::kLongestWindow", inUnit(AttemptLog::kLongestWindow, kPeerFigureHour, "hour")},
        {"HttpListenerLimits::maxConnections", std::to_string(limits.maxConnections)},
        {"HttpListenerLimits::maxConnectionsPerAddress", std::to_string(limits.maxConnectionsPerAddress)},
        {"HttpListenerLimits::headTimeout", inUnit(limits.headTimeout.count(), kPeerFigureSecond, "second")},
        {"HttpListenerLimits::readTimeout", inUnit(limits.readTimeout.count(), kPeerFigureSecond, "second")},
        {"HttpListenerLimits::minBodyBytesPerSecond",
         inUnit(static_cast<std::int64_t>(limits.minBodyBytesPerSecond), kPeerFigureKiB, "KiB")},
        {"HttpListenerLimits::maxBodyBytes", inUnit(static_cast<std::int64_t>(limits.maxBodyBytes), kPeerFigureMiB, "MiB")},
        {"HttpListenerLimits::bodyBudget", inUnit(static_cast<std::int64_t>(limits.bodyBudget), kPeerFigureMiB, "MiB")},
        {"HttpListenerLimits::bodyBytesPerAddress",
         inUnit(static_cast<std::int64_t>(limits.bodyBytesPerAddress), kPeerFigureMiB, "MiB")},
        {"HttpListenerLimits::sendStallTimeout", inUnit(limits.sendStallTimeout.count(), kPeerFigureSecond, "second")},
        {"kStalledBody", inUnit(kStalledBody.count(), kPeerFigureSecond, "second")},
        {"kShedWait", inUnit(kShedWait.count(), kPeerFigureSecond, "second")},
        {"kMaxHeadBytes", inUnit(static_cast<std::int64_t>(kMaxHeadBytes), kPeerFigureKiB, "KiB")},
        {"kBodyStepBytes", inUnit(static_cast<std::int64_t>(kBodyStepBytes), kPeerFigureKiB, "KiB")},
        {"HTTPClient::maxConnectionsPerHost", std::to_string(HTTPClient::maxConnectionsPerHost)},
        {"PasswordPool::kMostWorkers", std::to_string(PasswordPool::kMostWorkers)},
        {"PasswordPool::kMostWaiting", std::to_string(PasswordPool::kMostWaiting)},
        {"PasswordPool::kWorkerNiceness", std::to_string(PasswordPool::kWorkerNiceness)},
    };
}

struct PageFigure {
    std::string figure; // the row's second cell
    // Counted from 1, so a failure message can point at the row in the page.
    int line = 0;
};

std::string trimmed(const std::string& text)
{
    const auto begin = text.find_first_not_of(' ');
    const auto end = text.find_last_not_of(' ');
    // Text that is empty or all spaces has no first character to keep; without this check substr()
    // would be given npos as its start and throw.
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// The cells of a table row ("| a | b |" gives a and b); a "\|" inside a cell is no border.
std::vector<std::string> cellsOf(const std::string& row)
{
    std::vector<std::string> cells;
    std::string cell;
    // Starts at 1 to step over the row's opening border, which the caller has already checked;
    // starting at 0 would put an empty cell first and shift the figure out of cells[1].
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';
            // Steps over the escaped bar as well, or the next turn would take it for a border and
            // split the cell.
            ++i;
        } else if (row[i] == '|') {
            // A cell is kept only when its closing border is met, so whatever follows the last
            // border is dropped: "| a | b | c" gives a and b.
            cells.push_back(trimmed(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

// Rows of the page's tables whose last cell names a constant (`kName`), by that name.
std::map<std::string, PageFigure> pageFigures(const std::filesystem::path& page)
{
    std::map<std::string, PageFigure> figures;
    std::ifstream in(page);
    std::string row;
    // The count goes up in the loop header, so lines skipped by a continue are counted too and the
    // number stays that of the page.
    for (int line = 1; std::getline(in, row); ++line) {
        if (row.rfind("|", 0) != 0) continue;
        const auto cells = cellsOf(row);
        // A first cell, the figure and the name must be three separate cells; with two, cells[1]
        // would be the name itself.
        if (cells.size() < 3) continue;
        const std::string& code = cells.back();
        // Drops header and separator rows, whose last cell is not wrapped in backticks. The size
        // is checked first, since front() and back() need a cell that is not empty, and a bare
        // pair of backticks would give an empty name.
        if (code.size() < 3 || code.front() != '`' || code.back() != '`') continue;
        // Takes off the two backticks: a last cell of 11 characters, `kShedWait`, gives the 9
        // between them. A name met again on a later row replaces the earlier entry.
        figures[code.substr(1, code.size() - 2)] = {cells[1], line};
    }
    return figures;
}

// The figure cell starts with the code's figure, and no digit follows it ("10" is not "100").
bool startsWithFigure(const std::string& cell, const std::string& figure)
{
    // The figure need only begin the cell, so "10 minutes" accepts "10 minutes after it is sent".
    // The size comparison comes before the index so that nothing is read past a cell that ends
    // with the figure, and the cast is needed because isdigit() is undefined for the negative
    // values a plain char can have in non-ASCII text.
    return cell.rfind(figure, 0) == 0 &&
           (cell.size() == figure.size() || !std::isdigit(static_cast<unsigned char>(cell[figure.size()])));
}

TEST(PeerFigures, EveryFigureOfThePeersPageIsTheCodes)
{
    const auto page = std::filesystem::path(VORLIX_SOURCE_DIR) / "docs" / "peer.md";
    // Stops here because an unopened stream reads as a page without rows, which would report every
    // constant as missing instead of the one real cause.
    ASSERT_TRUE(std::filesystem::exists(page)) << page;
    const auto onPage = pageFigures(page);
    const auto inCode = codeFigures();
    // From the code to the page. The failures in this loop are not fatal, so one run lists every
    // figure that is out of step.
    for (const auto& [name, figure] : inCode) {
        const auto row = onPage.find(name);
        if (row == onPage.end()) {
            ADD_FAILURE() << "docs/peer.md has no row naming `" << name << "` (its figure: " << figure << ")";
            continue;
        }
        EXPECT_TRUE(startsWithFigure(row->second.figure, figure))
            << "docs/peer.md:" << row->second.line << ": `" << name << "` is " << figure << " in the code, but the page says \""
            << row->second.figure << "\"";
    }
    // From the page to the code: a misspelt name in a row fails here as unknown, and in the loop
    // above as a constant without its row.
    for (const auto& [name, row] : onPage) {
        EXPECT_TRUE(inCode.count(name)) << "docs/peer.md:" << row.line << " names `" << name
                                        << "`, which this test does not know: add it to codeFigures()";
    }
}

} // namespace
} // namespace devserver
