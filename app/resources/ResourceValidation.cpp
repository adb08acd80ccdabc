/*
 * Checks that named fonts and launch images can be loaded, and reports the first failure as a
 * value, not an exception. validate() runs the font check and goes on to the storyboard check only
 * if it passes, so one result never lists several problems.
 */
#include "app/resources/ResourceValidation.hpp"

#include "app/resources/R.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/ui/core/UIImage.hpp"

namespace {

// Ends in a space because the message text is appended directly.
constexpr const char* tag = "[Resources] ";

} // namespace

std::optional<R::ResourceValidationError> R::font::validate()
{
    for (const FontEntry& entry : all()) {
        // Asks the text system by font name; the file name serves only the message, as in "Font
        // 'Roboto-Bold' could not be loaded, is 'Roboto-Bold.ttf' added".
        if (!entry.canBeLoaded()) {
            std::string text = tag;
            text += "Font '";
            text += entry.fontName;
            text += "' could not be loaded, is '";
            text += entry.fileName;
            text += "' added to the UIAppFonts array in this targets Info.plist?";
            return ResourceValidationError{std::move(text)};
        }
    }
    return std::nullopt;
}

R::StoryboardReference R::storyboard::launchScreen(std::shared_ptr<Bundle> bundle)
{
    // R:: is needed here because the parameter hides the function of the same name.
    return {"LaunchScreen", bundle ? std::move(bundle) : R::bundle()};
}

std::optional<R::ResourceValidationError> R::storyboard::validateLaunchScreen(const StoryboardReference& launchScreen)
{
    for (const char* image : {"icon_launch", "icon_launch_bg"}) {
        // A reference without a bundle counts as a failed load and is reported for "icon_launch";
        // testing it first also avoids dereferencing null.
        if (!launchScreen.bundle || !UIImage::named(image, *launchScreen.bundle)) {
            std::string text = tag;
            text += "Image named '";
            text += image;
            text += "' is used in storyboard '";
            text += launchScreen.name;
            text += "', but couldn't be loaded.";
            return ResourceValidationError{std::move(text)};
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
