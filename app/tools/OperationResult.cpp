#include "app/tools/OperationResult.hpp"

#include "app/tools/ResultViewController.hpp"
#include "platform/ui/core/UIImage.hpp"

CommonStatus operationResultStatus(const std::string& status)
{
    return fromRaw<CommonStatus>(status).value_or(CommonStatus::pending);
}

void updateOperationResult(ResultViewController& page, const std::string& status, const std::string& successSubtitle)
{
    const CommonStatus shown = operationResultStatus(status);
    page.update(statusImageInResultPage(shown), statusText(shown),
                shown == CommonStatus::success ? successSubtitle : statusText(shown));
}
