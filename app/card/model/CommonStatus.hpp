#pragma once
// The result status of a money operation or a fund-flow row. Any other text counts as success.
#include "platform/foundation/RawEnum.hpp"

#include <cstdint>
#include <string_view>

enum class CommonStatus { success, pending, failure };

template <>
struct RawValues<CommonStatus> {
    static constexpr std::pair<CommonStatus, std::string_view> table[] = {
        {CommonStatus::success, "SUCCESS"},
        {CommonStatus::pending, "PENDING"},
        {CommonStatus::failure, "FAILURE"},
    };
};

// The status of a server text: exact, case-sensitive; anything else is success.
inline CommonStatus commonStatusFrom(std::string_view text)
{
    return fromRaw<CommonStatus>(text).value_or(CommonStatus::success);
}

// What each status shows: the text key, the colour (0xRRGGBB; pending takes the palette's
// system blue, 0x0180F3) and the result-page image. statusText(), statusColor() and
// statusImageInResultPage() read them once the text, palette and image accessors exist.
struct CommonStatusStyle {
    std::string_view textKey;
    std::uint32_t color;
    std::string_view resultImage;
};

constexpr CommonStatusStyle commonStatusStyle(CommonStatus status)
{
    switch (status) {
    case CommonStatus::success:
        return {"Status_Success", 0x27B683, "icon_success"};
    case CommonStatus::pending:
        return {"Status_Pending", 0x0180F3, "icon_pending"};
    case CommonStatus::failure:
        return {"Status_Failure", 0xD23030, "icon_failure"};
    }
    return {"Status_Success", 0x27B683, "icon_success"};
}
