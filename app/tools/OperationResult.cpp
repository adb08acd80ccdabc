/*
 * Turns the server's answer to a money operation into what the result page shows. The status text
 * becomes a CommonStatus first, and that one value then picks the image, title and subtitle, so
 * the three cannot disagree.
 */
#include "app/tools/OperationResult.hpp"

#include "app/base/view/EdgeLabel.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/ResultViewController.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

CommonStatus operationResultStatus(const std::string& status)
{
    return fromRaw<CommonStatus>(status).value_or(CommonStatus::pending);
}

void updateOperationResult(ResultViewController& page, const std::string& status, const std::string& successSubtitle)
{
    const CommonStatus shown = operationResultStatus(status);
    // Only a success shows the operation's own subtitle; the other statuses repeat their title
    // there.
    page.update(statusImageInResultPage(shown), statusText(shown),
                shown == CommonStatus::success ? successSubtitle : statusText(shown));
}

void insertAmountPill(ResultViewController& page, const std::string& text)
{
    auto pill = chain<EdgeLabel>()
                    .text(text)
                    .textColor(Color::systemBlue())
                    .font(UIFontExt::roboto(16))
                    .bgColor(Color::lightBackground1())
                    .cornerRadius(28)
                    .edge({0, 24, 0, 24});
    // The width is read once the text, font and insets are set, then pinned as a constant, so a
    // later change of text would not resize the pill. The corner radius of 28 is half the height
    // of 56, which rounds the ends fully.
    const CGFloat width = pill->frame().width();
    pill->snp().makeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(56);
        make.width().equalTo(width);
    });
    page.insertViewBetweenTitleAndSubtitle(pill, 24, 24);
}

std::optional<std::string> answerFailureText(std::int64_t code, const std::string& msg)
{
    // Failure is decided by the code alone, before the message is looked at.
    if (!Common::isSuccess(code)) {
        return Common::refusalText(code, msg);
    }
    return msg.empty() ? std::nullopt : std::optional(msg);
}
