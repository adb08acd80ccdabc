#include "app/login/CodePageCountdown.hpp"

#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/network/CodeResendWait.hpp"

std::optional<int> codePageCountdown(const std::shared_ptr<UIView>& view, std::int64_t code, const std::string& msg)
{
    const auto answer = Common::codeSendAnswer(code, msg);
    if (answer.countdown) {
        // The code page goes on top: the window holds the word.
        Common::showToast(answer.told);
    } else {
        showToast(view, answer.told);
    }
    return answer.countdown;
}
