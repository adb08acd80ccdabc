#include "app/extensions/BundleVersion.hpp"

#include "platform/foundation/Bundle.hpp"

std::optional<std::string> releaseVersionNumber(const Bundle& bundle)
{
    auto version = bundle.objectForInfoDictionaryKey("CFBundleShortVersionString");
    if (version && version->asString()) {
        return *version->asString();
    }
    return std::nullopt;
}
