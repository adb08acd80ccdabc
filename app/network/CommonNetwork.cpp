#include "app/network/CommonNetwork.hpp"

#include "app/extensions/CommonToast.hpp"
#include "app/network/CommonResponseCode.hpp"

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

void Common::handleErrorCode(std::int64_t code, const std::optional<std::string>& msg)
{
    if (auto text = errorToastText(code, msg)) {
        makeToastOnCurrentScreen(*text);
    }
}
