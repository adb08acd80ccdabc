#pragma once
// The sandbox's common endpoints: the app-version record (seeded per run), the region list (the
// same regions with their codes and dialling codes at both of its paths, named in the request's
// language), the start call and the push token (recorded like every request, answered with
// success), the picture upload, and the
// customer-service contacts (GET "/front/common/support", the same fixed list for everyone).
//
// POST "/common/upload" (signed in): a multipart body of exactly one non-empty file part, a JPEG
// or PNG picture, and an "uploadType" that is one of the app's purposes; anything else is the
// envelope's parameter error. The bytes go to the pictures (Pictures::storeUpload), the path,
// the account and the purpose into the store; the answer is a one-element list with the
// picture's new address at this peer, which serves it.
#include "devserver/service/BehaviourTable.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

struct SandboxState;

// One stored upload.
struct StoredUpload {
    std::string purpose; // the "uploadType"
    std::string path;    // where the peer serves it ("/files/uploads/...")
    std::int64_t size = 0;
};

// Whether `picture` (a path or an address) names an uploaded picture of this peer
// ("/files/uploads/...") that is not one of the account's uploads: another account's upload is
// as unknown as one never made. Any other text names none.
bool namesAnotherUpload(SandboxState& state, const std::string& picture, std::int64_t account);

class SandboxCommon {
public:
    SandboxCommon(SandboxState& state, BehaviourTable& table);

    // False when the text is not a JSON object.
    bool setVersion(const std::string& versionJson);

    // The account's uploads, oldest first.
    std::vector<StoredUpload> uploads(const std::string& email);

private:
    Answer upload(const ReceivedRequest& request, const std::string& email);
    Answer supportContacts();

    SandboxState& state_;
    std::string version_ = R"({"currentVersion":"1.0.0","info":"","minVersion":"1.0.0","url":""})";
};

} // namespace devserver
