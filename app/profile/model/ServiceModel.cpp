/*
 * Opens a support contact by its type; other types try appLink, then webLink if that fails.
 */
#include "app/profile/model/ServiceModel.hpp"

#include "app/extensions/CommonHandOff.hpp"

void ServiceModel::jump() const
{
    if (contactType == "EMAIL") {
        Common::sendEmail(info);
    } else if (contactType == "PHONE") {
        Common::call(info);
    } else if (!Common::open(appLink)) {
        Common::open(webLink);
    }
}
