/*
 * Turns a CommonStatus into the text, colour and picture that show it, through three independent
 * switches. None has a default label, so a compiler can warn when a new enumerator is left out,
 * and each is followed by the success value as its fallback.
 */
#include "app/card/model/CommonStatus.hpp"

#include "app/extensions/IntColor.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/core/UIImage.hpp"

std::string statusText(CommonStatus status)
{
    switch (status) {
    case CommonStatus::success:
        return RS::status_Success();
    case CommonStatus::pending:
        return RS::status_Pending();
    case CommonStatus::failure:
        return RS::status_Failure();
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer; it
    // reads as success, just as commonStatusFrom treats unknown text.
    return RS::status_Success();
}

UIColor statusColor(CommonStatus status)
{
    switch (status) {
    case CommonStatus::success:
        return asUIColor(0x27B683);
    case CommonStatus::pending:
        return Color::systemBlue();
    case CommonStatus::failure:
        return asUIColor(0xD23030);
    }
    // Repeats the success colour above, so the two change together.
    return asUIColor(0x27B683);
}

std::shared_ptr<UIImage> statusImageInResultPage(CommonStatus status)
{
    switch (status) {
    case CommonStatus::success:
        return RI::icon_success();
    case CommonStatus::pending:
        return RI::icon_pending();
    case CommonStatus::failure:
        return RI::icon_failure();
    }
    return RI::icon_success();
}
