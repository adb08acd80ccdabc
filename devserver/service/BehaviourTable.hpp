#pragma once
// The one table of the sandbox's behaviours: method and path of an endpoint -> what the server
// does for it. Each topic class of the sandbox (SandboxAccounts, SandboxCards, SandboxWallet,
// SandboxCommon...) adds its rows when it is made.
//
//     table.add("POST", "/card/updateLockStatus", {[this](auto& request, auto& email) {
//         return cardLock(request, email); }});
//
// A row that moves money, or does what a verification code allows once, is marked `once`: it names
// the fields it reads and how (`reads`, its form: RouteForm.hpp), its behaviour gets the request
// as that form reads it, and the same values sent to it again under the same stamp by the same
// sign-in (or, signed out, with the same token or none; to a row that needs no token, under any
// token) within the guard's window get the first answer again (a hold excepted) and change
// nothing (RepeatGuard.hpp).
#include "devserver/http/Answer.hpp"
#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/RouteForm.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace devserver {

struct BehaviourRow {
    // Gets the request and the e-mail of the signed-in account ("" for the endpoints that need
    // no sign-in). Runs inside the request's transaction, under the sandbox's lock.
    std::function<Answer(const ReceivedRequest& request, const std::string& email)> behaviour;
    bool needsToken = true;
    bool once = false;
    // Made only by a sign-in that verified its e-mail code lately, and spends that proof when it
    // succeeds (OperationProofs.hpp).
    bool proven = false;
    // The form of a `once` row: the fields it reads, and how (RouteForm.hpp). Its behaviour sees
    // those alone, each as read, and its repeat is told by them (RepeatGuard.hpp). Every `once`
    // row of the service has one; a row without (a test's) sees the request as it came and is
    // told by every field and the query as read.
    std::vector<ReadField> reads = {};
};

class BehaviourTable {
public:
    // Adds the row, or replaces the one of that method and path.
    void add(const std::string& method, const std::string& path, BehaviourRow row);
    // The row of that method and path, or nullptr.
    const BehaviourRow* find(const std::string& method, const std::string& path) const;
    // "METHOD /path" of every row marked `once`.
    std::vector<std::string> onceRoutes() const;

private:
    std::map<std::string, BehaviourRow> rows_;
};

} // namespace devserver
