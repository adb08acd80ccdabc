/*
 * Looks up entries of a bundle's information dictionary and turns what is missing or of the wrong
 * kind into an empty result. The text lookups go through one helper, which accepts an entry when
 * it holds text, and the pretty version builds on the release version. The icon lookup walks
 * nested dictionaries itself.
 */
#include "app/extensions/BundleVersion.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/ui/core/UIImage.hpp"

namespace {

std::optional<std::string> infoText(const Bundle& bundle, const std::string& key)
{
    auto value = bundle.objectForInfoDictionaryKey(key);
    if (value && value->asString()) {
        return *value->asString();
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> appName(const Bundle& bundle)
{
    return infoText(bundle, "CFBundleDisplayName");
}

std::optional<std::string> releaseVersionNumber(const Bundle& bundle)
{
    return infoText(bundle, "CFBundleShortVersionString");
}

std::optional<std::string> buildVersionNumber(const Bundle& bundle)
{
    return infoText(bundle, "CFBundleVersion");
}

std::string releaseVersionNumberPretty(const Bundle& bundle)
{
    return "v" + releaseVersionNumber(bundle).value_or("1.0.0");
}

std::shared_ptr<UIImage> appIcon(const Bundle& bundle)
{
    // Each step passes null on when the one before it failed, so the single test below covers the
    // whole walk. It checks for emptiness before calling back(), which is undefined on an empty
    // list.
    auto icons = bundle.objectForInfoDictionaryKey("CFBundleIcons");
    const auto* primary = icons && icons->asDictionary() ? icons->find("CFBundlePrimaryIcon") : nullptr;
    const auto* files = primary && primary->asDictionary() ? primary->find("CFBundleIconFiles") : nullptr;
    const auto* list = files ? files->asArray() : nullptr;
    if (!list || list->empty() || !list->back().asString()) {
        return nullptr;
    }
    return UIImage::named(*list->back().asString(), bundle);
}
