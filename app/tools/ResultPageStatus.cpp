/*
 * Maps a status text to its CommonStatus, with pending for unmatched text.
 */
#include "app/tools/ResultPageStatus.hpp"

CommonStatus resultPageStatus(std::string_view status)
{
    return fromRaw<CommonStatus>(status).value_or(CommonStatus::pending);
}
