#include "app/login/CodePageCountdown.hpp"

#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/network/CodeResendWait.hpp"
#include "app/network/CommonNetwork.hpp"

std::optional<int> codePageCountdown(const std::shared_ptr<UIView>& view, std::int64_t code, const std::string& msg)
{
    const auto wait = Common::codeResendWait(code, msg);
    if (wait) {
        Common::showToast(wait->message);
        return wait->seconds;
    }
    if (!Common::isSuccess(code)) {
        showToast(view, Common::refusalText(code, msg));
        return std::nullopt;
    }
    return Common::kCodeResendSeconds;
}
