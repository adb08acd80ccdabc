/*
 * Decides for each failed request whether the toast here or the calling screen tells the user.
 * Both sides rest on errorToastText: handleErrorCode shows what it returns, and refusalText stays
 * silent for the same results except 402, so a change to its list of codes moves both.
 */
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
    // A number outside the table matches none of the four codes, so it is never toasted.
    auto kind = fromRaw<CommonResponseCode>(code);
    bool toastWorthy = kind == CommonResponseCode::paramError || kind == CommonResponseCode::invalidToken ||
                       kind == CommonResponseCode::duplicateData || kind == CommonResponseCode::error;
    if (!toastWorthy || !msg || msg->empty()) {
        return std::nullopt;
    }
    return msg;
}

std::optional<std::string> Common::noAnswerToastText(std::int64_t code, const std::string&)
{
    // For example, -1001 gives the network-error text, while 631 gives nothing.
    if (code >= 0 || code == NSURLErrorCancelled) {
        return std::nullopt;
    }
    return RS::net_Error();
}

std::optional<std::string> Common::refusalText(std::int64_t code, const std::string& msg)
{
    if (isSuccess(code)) {
        return std::nullopt;
    }
    if (code < 0) {
        return noAnswerToastText(code, msg);
    }
    // The request layer toasts these, except 402, which takes its sign-out road instead.
    if (code != rawValue(CommonResponseCode::invalidToken) && errorToastText(code, msg)) {
        return std::nullopt;
    }
    // A 631 with a message returns that message; a 401 with an empty one was not toasted, so it
    // gets the network-error text.
    return msg.empty() ? RS::net_Error() : msg;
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
