/*
 * Supplies the title, starting text, button state and confirm step for editing the nickname,
 * whatever InfoChangeType is passed. The current user gives the starting text and the value to
 * compare with; confirmAction sends the new text and, after a success, writes it to the current
 * user.
 */
#include "app/tools/InfoChangeType.hpp"

#include "app/account/UserManager.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"

std::string info_change::title(InfoChangeType)
{
    return RS::nickname();
}

std::string info_change::text(InfoChangeType)
{
    const auto& user = UserManager::manager().user();
    return user ? user->nickname : "";
}

bool info_change::buttonEnabled(InfoChangeType, const std::string& text)
{
    const auto& user = UserManager::manager().user();
    // Empty and unchanged texts are turned down. With no user there is nothing to compare with, so
    // any non-empty text passes.
    return !text.empty() && !(user && user->nickname == text);
}

void info_change::confirmAction(InfoChangeType, const std::string& text, std::function<void()> completion)
{
    Common::showLoading();
    API::updateInfo("", text, "").apiRequest<CommonResponse>(
        [text, completion = std::move(completion)](const APIModel<CommonResponse>&, std::int64_t code,
                                                   const std::string& msg) {
            Common::hideLoading();
            if (!Common::isSuccess(code)) {
                // The request layer speaks for some codes itself; the others would end silently.
                if (auto text = Common::refusalText(code, msg)) {
                    // Here text is the refusal message, which hides the captured nickname inside
                    // this if.
                    Common::makeToastInWindow(*text);
                }
                return;
            }
            if (completion) {
                completion();
            }
            if (auto user = UserManager::manager().user()) {
                user->nickname = text;
                UserManager::manager().update(user);
            }
        });
}
