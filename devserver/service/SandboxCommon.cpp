/*
 * Answers the app-wide requests from fixed or held texts and keeps uploaded pictures. The
 * constructor puts the handlers into the behaviour table; the version answer reads `version_`
 * afresh for each request, so what setVersion stores shows from the next one. An upload passes its
 * checks, goes to the state's storePicture, and only then gets a row in table uploads. That row is
 * what namesAnotherUpload and uploads() read later, so a path must be stored there exactly as the
 * picture store returned it.
 */
#include "devserver/service/SandboxCommon.hpp"

#include "devserver/service/RegionList.hpp"
#include "devserver/http/RequestChecks.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"

#include <sqlite3.h>

namespace devserver {

using namespace sandbox;

SandboxCommon::SandboxCommon(SandboxState& state, BehaviourTable& table) : state_(state)
{
    table.add("POST", "/common/upload",
              {[this](const ReceivedRequest& request, const std::string& email) { return upload(request, email); }});
    table.add("GET", "/front/common/update",
              {[this](const ReceivedRequest&, const std::string&) { return Answer::envelope(kSuccess, "", version_); },
               false});
    table.add("GET", "/front/common/support",
              {[this](const ReceivedRequest&, const std::string&) { return supportContacts(); }});
    // One row serves both region paths, so they cannot drift apart. The two texts are built at the
    // first request and kept for the life of the process; a language other than Chinese gets the
    // English one.
    const BehaviourRow regions{[](const ReceivedRequest& request, const std::string&) {
        static const std::string english = regionListJson(Language::english);
        static const std::string chinese = regionListJson(Language::chinese);
        return Answer::envelope(kSuccess, "", requestLanguage(request) == Language::chinese ? chinese : english);
    }};
    table.add("GET", "/user/info/identity/region/list", regions);
    table.add("GET", "/common/region/code", regions);
    const BehaviourRow recorded{[](const ReceivedRequest&, const std::string&) { return Answer::envelope(kSuccess); },
                                false};
    table.add("PUT", "/front/common/start", recorded);
    table.add("PUT", "/front/common/fcmToken", recorded);
}

bool SandboxCommon::setVersion(const std::string& versionJson)
{
    // With exceptions off, malformed text parses to a discarded value, which is no object either,
    // so one test covers both cases and the version held before stays.
    auto version = nlohmann::json::parse(versionJson, nullptr, false);
    if (!version.is_object()) {
        return false;
    }
    version_ = dumped(version);
    return true;
}

Answer SandboxCommon::upload(const ReceivedRequest& request, const std::string& email)
{
    // A missing type is tested as empty text. The insert below dereferences the same query value,
    // so this check has to keep refusing the empty text.
    if (!isUploadType(request.queryValue("uploadType").value_or(""))) {
        return Answer::envelope(kParamError, "UploadType is none of the upload purposes");
    }
    if (request.files.size() != 1 || request.files.front().content.empty()) {
        return Answer::envelope(kParamError, "The body must hold exactly one non-empty file");
    }
    const std::string bytes(request.files.front().content);
    // An unset storePicture is answered like a picture it turned down.
    const auto path = state_.storePicture ? state_.storePicture(bytes) : std::nullopt;
    if (!path) {
        return Answer::envelope(kParamError, "The file is no JPEG or PNG picture");
    }
    // The row keeps the bare path, without `pictureBase`; only the answer puts the base in front.
    // Storing the full address would break the lookup in namesAnotherUpload.
    Statement(state_.store.handle(), "INSERT INTO uploads (path, account, purpose, size, at) VALUES (?, ?, ?, ?, ?)",
              {*path, state_.accountId(email), *request.queryValue("uploadType"),
               static_cast<std::int64_t>(bytes.size()), state_.now()})
        .run();
    return Answer::envelope(kSuccess, "", dumped(nlohmann::json::array({state_.pictureBase + *path})));
}

bool namesAnotherUpload(SandboxState& state, const std::string& picture, std::int64_t account)
{
    // Whatever stands before the path, such as a scheme and host, is cut off: a full address
    // ending in "/files/uploads/a.png" is looked up as "/files/uploads/a.png".
    const std::size_t files = picture.find("/files/uploads/");
    if (files == std::string::npos) {
        return false;
    }
    Statement upload(state.store.handle(), "SELECT 1 FROM uploads WHERE path = ? AND account = ?",
                     {picture.substr(files), account});
    // A failed query is no row either, so it counts as another's upload.
    return upload.step() != SQLITE_ROW;
}

// The same contacts for every account: mail, a telephone line, and a chat with an app link and
// a web link.
Answer SandboxCommon::supportContacts()
{
    // The icons are bare paths here; addPictureAddresses works on this list in place, so it has to
    // run before the list is dumped.
    nlohmann::json contacts = nlohmann::json::array({
        {{"contactType", "EMAIL"}, {"contactTypeDesc", "Email us"}, {"info", "support@vorlix.app"},
         {"icon", "/files/support/email.png"}, {"appLink", ""}, {"webLink", ""}},
        {{"contactType", "PHONE"}, {"contactTypeDesc", "Call us, 9:00 to 18:00"}, {"info", "+442079460000"},
         {"icon", "/files/support/phone.png"}, {"appLink", "tel://+442079460000"}, {"webLink", ""}},
        {{"contactType", "CHAT"}, {"contactTypeDesc", "Chat with us"}, {"info", ""},
         {"icon", "/files/support/chat.png"}, {"appLink", "vorlixchat://open"},
         {"webLink", "https://vorlix.app/support/chat"}},
    });
    state_.addPictureAddresses(contacts);
    return Answer::envelope(kSuccess, "", dumped(contacts));
}

std::vector<StoredUpload> SandboxCommon::uploads(const std::string& email)
{
    // Uploads with the same time are put in order by rowid. An unknown e-mail address joins no row
    // and gives an empty list.
    Statement rows(state_.store.handle(),
                   "SELECT u.purpose, u.path, u.size FROM uploads u JOIN accounts a ON a.id = u.account "
                   "WHERE a.email = ? ORDER BY u.at, u.rowid",
                   {email});
    std::vector<StoredUpload> found;
    while (rows.step() == SQLITE_ROW) {
        found.push_back({rows.text(0), rows.text(1), rows.integer(2)});
    }
    return found;
}

} // namespace devserver
