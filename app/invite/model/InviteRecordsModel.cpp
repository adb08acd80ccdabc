/*
 * Turns an invitee's raw status text into an InviteStatus after mapping, and an InviteStatus into
 * text for display.
 */
#include "app/invite/model/InviteRecordsModel.hpp"

#include "app/resources/R.hpp"

std::string desc(InviteStatus status)
{
    switch (status) {
    case InviteStatus::registered:
        return RS::invite_Registered();
    case InviteStatus::opened:
        return RS::invite_Opened();
    case InviteStatus::success:
        return RS::invite_Success();
    case InviteStatus::failure:
        return RS::invite_Failure();
    // Leaves the switch to share the empty return below, which also covers a value outside the
    // enumerators.
    case InviteStatus::none:
        break;
    }
    return "";
}

void InviteRecordsModel::didFinishMapping()
{
    u_complete_status = fromRaw<InviteStatus>(completeStatus).value_or(InviteStatus::none);
}
