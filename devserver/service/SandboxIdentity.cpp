/*
 * Keeps each account's identity check: its submitted form in identity_submissions and the state of
 * its review in identity_status. A submission passes its checks one after another, then writes the
 * form and the status PENDING_REVIEW and spends the verification code last. The status decides
 * whether the account may submit again, and setIdentityStatus changes it from outside the
 * endpoints. An account without a status row counts as UNSUBMITTED.
 */
#include "devserver/service/SandboxIdentity.hpp"

#include "devserver/catalogue/PeerTexts.hpp"
#include "devserver/service/CodeChecks.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>

namespace devserver {

using namespace sandbox;

namespace {

// Differs from kParamError, so a caller can tell a document number already taken from a form that
// is wrong in itself.
constexpr int kIdCardExist = 612;

// The form's fields in the order the app sends them.
constexpr std::array<const char*, 9> kSubmissionKeys = {"birthday", "documentNo", "documentType",
                                                         "photos",   "region",     "mobile",
                                                         "firstName", "lastName",  "verificationCode"};

const char* const kDocumentTypes = R"([{"name":"ID Card","type":"ID_CARD"},{"name":"Passport","type":"PASSPORT"}])";

// The region must match exactly, and any other text, the empty one included, keeps the defaults.
// "GB" gives age 21 with proof of address, "US" age 18 with a selfie, "FR" age 18 with neither.
nlohmann::json rulesOf(const std::string& region)
{
    nlohmann::json rules = {{"adultAge", 18}, {"provideAddrProof", false}, {"provideSelfieWithID", false}};
    if (region == "GB") {
        rules["adultAge"] = 21;
        rules["provideAddrProof"] = true;
    } else if (region == "US") {
        rules["provideSelfieWithID"] = true;
    }
    return rules;
}

} // namespace

SandboxIdentity::SandboxIdentity(SandboxState& state, BehaviourTable& table) : state_(state)
{
    table.add("GET", "/user/info/identity/status",
              {[this](const ReceivedRequest&, const std::string& email) { return identityStatus(email); }});
    table.add("GET", "/user/auth/documentType", {[](const ReceivedRequest& request, const std::string&) {
                  // Parsed anew for each request because translateCatalogue works on the parsed
                  // list itself; a shared list would carry one request's language into the next.
                  auto types = nlohmann::json::parse(kDocumentTypes);
                  translateCatalogue(types, requestLanguage(request));
                  return Answer::envelope(kSuccess, "", dumped(types));
              }});
    table.add("GET", "/user/info/identity/pageInfo",
              {[this](const ReceivedRequest& request, const std::string&) { return pageInfo(request); }});
    BehaviourRow submission{[this](const ReceivedRequest& request, const std::string& email) { return submit(request, email); },
                            true, true};
    // The row declares the same keys that `submit` requires, so a field added to kSubmissionKeys
    // reaches both.
    for (const char* key : kSubmissionKeys) {
        submission.reads.push_back({key});
    }
    table.add("PUT", "/user/info/update/identity/audit", submission);
}

// Replaces status and reason together, so a reason from before does not outlive its status. The
// status text is stored unchecked; `submit` closes the form for PENDING_REVIEW and APPROVED and
// leaves it open for the rest.
void SandboxIdentity::setIdentityStatus(const std::string& email, const std::string& status,
                                        const std::string& rejectReason)
{
    Store::Transaction transaction(state_.store); // the account too, or nothing
    Statement(state_.store.handle(),
              "INSERT OR REPLACE INTO identity_status (account, status, reject_reason) VALUES (?, ?, ?)",
              {state_.accountId(email), status, rejectReason})
        .run();
    transaction.commit();
}

std::string SandboxIdentity::identityStatusOf(const std::string& email)
{
    // Joining on the email finds the account without adding one. No account and no status row give
    // the same answer.
    Statement row(state_.store.handle(),
                  "SELECT s.status FROM identity_status s JOIN accounts a ON a.id = s.account WHERE a.email = ?",
                  {email});
    return row.step() == SQLITE_ROW ? row.text(0) : "UNSUBMITTED";
}

std::optional<IdentitySubmission> SandboxIdentity::submission(const std::string& email)
{
    Statement row(state_.store.handle(),
                  "SELECT s.birthday, s.document_no, s.document_type, s.photos, s.region, s.mobile, s.first_name, "
                  "s.last_name FROM identity_submissions s JOIN accounts a ON a.id = s.account WHERE a.email = ?",
                  {email});
    if (row.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    // Filled by position from the SELECT above. All eight values are texts, so a changed column
    // order would still compile and put values into the wrong members.
    return IdentitySubmission{row.text(0), row.text(1), row.text(2), row.text(3),
                              row.text(4), row.text(5), row.text(6), row.text(7)};
}

Answer SandboxIdentity::identityStatus(const std::string& email)
{
    Statement row(state_.store.handle(),
                  "SELECT s.status, s.reject_reason FROM identity_status s JOIN accounts a ON a.id = s.account "
                  "WHERE a.email = ?",
                  {email});
    // The statement is stepped once and the result kept, since both fields below read from the
    // same row and may do so only when there is one.
    const bool found = row.step() == SQLITE_ROW;
    const nlohmann::json record = {
        {"status", found ? row.text(0) : "UNSUBMITTED"},
        {"rejectReason", found ? row.text(1) : ""},
    };
    return Answer::envelope(kSuccess, "", dumped(record));
}

Answer SandboxIdentity::pageInfo(const ReceivedRequest& request)
{
    return Answer::envelope(kSuccess, "", dumped(rulesOf(request.queryValue("region").value_or(""))));
}

// The order of the checks decides which refusal a faulty form gets. Nothing is written before the
// last of them has passed.
Answer SandboxIdentity::submit(const ReceivedRequest& request, const std::string& email)
{
    std::array<std::string, kSubmissionKeys.size()> values;
    // An empty value counts as missing, and the first gap in key order is the one named: without
    // "birthday" and "mobile" the answer speaks of "birthday".
    for (std::size_t index = 0; index < kSubmissionKeys.size(); ++index) {
        values[index] = request.field(kSubmissionKeys[index]).value_or("");
        if (values[index].empty()) {
            return Answer::envelope(kParamError, "The " + std::string(kSubmissionKeys[index]) + " field is required");
        }
    }
    // The names are bound by position and must follow the order of kSubmissionKeys. A key moved
    // there without its name here would compile and swap two values.
    const auto& [birthday, documentNo, documentType, photos, region, mobile, firstName, lastName, code] = values;
    const std::string status = identityStatusOf(email);
    if (status == "PENDING_REVIEW" || status == "APPROVED") {
        return Answer::envelope(kParamError, "The identity has already been submitted");
    }
    // The code is checked against the mobile number in the form itself. It is spent only at the
    // end, so the refusals further down return before spendCode is reached.
    if (auto refusal = codeRefusal(state_, request, mobile, "PHONE", code)) {
        return *refusal;
    }
    const std::int64_t account = state_.accountId(email);
    if (!areUploadsOf(photos, account)) {
        return Answer::envelope(kParamError, "Photos must be this account's uploads");
    }
    // The account's own rows are left out, so it may send the same document number again after a
    // rejection.
    Statement bound(state_.store.handle(),
                    "SELECT 1 FROM identity_submissions WHERE document_no = ? AND account <> ?", {documentNo, account});
    if (bound.step() == SQLITE_ROW) {
        return Answer::envelope(kIdCardExist, "The ID number has been bound to another account");
    }
    // A new form takes the place of the account's earlier one, which leaves `submission` a single
    // row to read.
    Statement(state_.store.handle(),
              "INSERT OR REPLACE INTO identity_submissions (account, birthday, document_no, document_type, photos, "
              "region, mobile, first_name, last_name, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {account, birthday, documentNo, documentType, photos, region, mobile, firstName, lastName, state_.now()})
        .run();
    // Clears the reject reason as well, so the status answer stops showing the one from an earlier
    // round.
    Statement(state_.store.handle(),
              "INSERT OR REPLACE INTO identity_status (account, status, reject_reason) VALUES (?, 'PENDING_REVIEW', '')",
              {account})
        .run();
    spendCode(state_, request, mobile, "PHONE");
    return Answer::envelope(kSuccess);
}

// Splits the list at its commas and looks up each entry from "/files/" on, so
// "host/files/a.jpg,/files/b.jpg" asks for "/files/a.jpg" and "/files/b.jpg". One entry that is
// not an upload of this account fails the whole list.
bool SandboxIdentity::areUploadsOf(const std::string& photos, std::int64_t account)
{
    std::size_t start = 0;
    // With `<=` an empty list or a trailing comma still yields one last empty entry, which has no
    // "/files/" and is refused. After a normal last entry `start` is size + 1 and the loop ends.
    while (start <= photos.size()) {
        // When no comma is left, find gives npos, and min turns that into the end of the text.
        const std::size_t end = std::min(photos.find(',', start), photos.size());
        const std::string entry = photos.substr(start, end - start);
        const std::size_t files = entry.find("/files/");
        if (files == std::string::npos) {
            return false;
        }
        Statement upload(state_.store.handle(), "SELECT 1 FROM uploads WHERE path = ? AND account = ?",
                         {entry.substr(files), account});
        if (upload.step() != SQLITE_ROW) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace devserver
