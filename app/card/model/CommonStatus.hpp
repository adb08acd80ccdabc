#pragma once
// The result status of a money operation or a fund-flow row. Any other text counts as success.
#include "platform/foundation/RawEnum.hpp"

#include <memory>
#include <string>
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

class UIImage;
class UIColor;

// The status's name in the app's current language ("Status_Success", ...).
std::string statusText(CommonStatus status);
// 0x27B683 for success, the palette's system blue for pending, 0xD23030 for failure.
UIColor statusColor(CommonStatus status);
// "icon_success", "icon_pending" or "icon_failure"; nullptr when the image cannot be loaded.
std::shared_ptr<UIImage> statusImageInResultPage(CommonStatus status);
