#pragma once
// Opening the invite poster (InviteShareViewController) from anywhere: the invite tab's
// "Invite Friends" and the profile's invite row.
#include "app/invite/model/InviterModel.hpp"

#include <optional>

namespace Common {

// With a record: pushes a new poster page carrying it, from the screen on display. With none:
// shows the window's loading indicator and asks for the statistics (API::inviterData); on the
// answer the indicator goes, and a record is pushed on a new poster page from whichever screen
// is on display by then. A failure pushes nothing and is told once: the request layer's toast,
// else Common::refusalText. The record is not handed back to anyone. Main queue only.
void showInviteShare(const std::optional<InviterModel>& model);

} // namespace Common
