#include "app/resources/ResourceValidation.hpp"

#include "app/resources/R.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/ui/core/UIImage.hpp"

namespace {

constexpr const char* tag = "[Resources] ";

} // namespace

std::optional<R::ResourceValidationError> R::font::validate()
{
    for (const FontEntry& entry : all()) {
        if (!entry.canBeLoaded()) {
            return ResourceValidationError{std::string(tag) + "Font '" + entry.fontName +
                                           "' could not be loaded, is '" + entry.fileName +
                                           "' added to the UIAppFonts array in this targets Info.plist?"};
        }
    }
    return std::nullopt;
}

R::StoryboardReference R::storyboard::launchScreen(std::shared_ptr<Bundle> bundle)
{
    return {"LaunchScreen", bundle ? std::move(bundle) : R::bundle()};
}

std::optional<R::ResourceValidationError> R::storyboard::validateLaunchScreen(const StoryboardReference& launchScreen)
{
    for (const char* image : {"icon_launch", "icon_launch_bg"}) {
        if (!launchScreen.bundle || !UIImage::named(image, *launchScreen.bundle)) {
            return ResourceValidationError{std::string(tag) + "Image named '" + image + "' is used in storyboard '" +
                                           launchScreen.name + "', but couldn't be loaded."};
        }
    }
    return std::nullopt;
}

std::optional<R::ResourceValidationError> R::storyboard::validate()
{
    return validateLaunchScreen(launchScreen());
}

std::optional<R::ResourceValidationError> R::validate()
{
    if (auto failure = font::validate()) {
        return failure;
    }
    return storyboard::validate();
}
