#include "app/extensions/CommonHandOff.hpp"

#include "platform/device/SystemOpener.hpp"
#include "platform/foundation/URL.hpp"

void Common::open(const std::string& address)
{
    auto url = URL::fromString(address);
    if (!url || !SystemOpener::shared().canOpenURL(*url)) {
        return;
    }
    SystemOpener::shared().open(*url);
}
