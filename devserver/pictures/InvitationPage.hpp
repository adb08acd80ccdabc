#pragma once
// The invitation page, where the invitation link of an account leads (GET "/register" with
// "inviteCode", on the peer's own address: SandboxInvites.hpp), the page a friend opens by
// scanning the poster's code: a plain page (HtmlPage.hpp) in the request's language
// (pageLanguage) with the inviter's code and how to sign up with it in the app.
//
// The code is shown only when it is an account's own invitation code (Sandbox::knowsInviteCode);
// for any other text, or none, the page tells how to sign up and to ask the friend for their
// code, and shows nothing of what the request carried. It names no account.
#include "devserver/http/Answer.hpp"
#include "devserver/http/ReceivedRequest.hpp"

#include <optional>
#include <string>

namespace devserver {

// Whether the request asks for the invitation page.
bool asksForInvitationPage(const ReceivedRequest& request);
// The code the request asks the page for ("inviteCode"), if any.
std::optional<std::string> askedInviteCode(const ReceivedRequest& request);
// The page; `code` is the asked-for code when it is an account's own (else nothing).
Answer invitationPage(const ReceivedRequest& request, const std::optional<std::string>& code);

} // namespace devserver
