#include "app/network/CommonNetwork.hpp"

#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/network/CommonResponseCode.hpp"
#include "app/resources/R.hpp"
#include "platform/net/HTTPTypes.hpp"
#include "platform/ui/controllers/UIViewController.hpp"

bool Common::isSuccess(std::int64_t code)
{
    return code == rawValue(CommonResponseCode::success);
}

std::optional<std::string> Common::errorToastText(std::int64_t code, const std::optional<std::string>& msg)
{
    auto kind = fromRaw<CommonResponseCode>(code);
    bool toastWorthy = kind == CommonResponseCode::paramError || kind == CommonResponseCode::invalidToken ||
                       kind == CommonResponseCode::duplicateData || kind == CommonResponseCode::error;
    if (!toastWorthy || !msg || msg->empty()) {
        return std::nullopt;
    }
    return msg;
}

std::optional<std::string> Common::noAnswerToastText(std::int64_t code, const std::string& msg)
{
    if (code >= 0 || code == NSURLErrorCancelled) {
        return std::nullopt;
    }
    return msg.empty() ? RS::net_Error() : msg;
}

std::optional<std::string> Common::refusalText(std::int64_t code, const std::string& msg)
{
    if (isSuccess(code) || code == 402 || errorToastText(code, msg)) {
        return std::nullopt;
    }
    if (code < 0) {
        return noAnswerToastText(code, msg);
    }
    if (msg.empty()) {
        return std::nullopt;
    }
    return msg;
}

void Common::handleErrorCode(std::int64_t code, const std::optional<std::string>& msg)
{
    auto text = errorToastText(code, msg);
    if (!text) {
        return;
    }
    if (auto screen = currentViewController()) {
        showToast(screen->view(), text); // loads the screen's view when it is not loaded yet
    }
}
