/*
 * Falls back to a fixed title when the bundle or its name is missing.
 */
#include "app/launcher/WindowTitle.hpp"

#include "app/extensions/BundleVersion.hpp"
#include "platform/foundation/Bundle.hpp"

std::string windowTitle()
{
    const auto bundle = Bundle::main();
    return (bundle ? appName(*bundle) : std::nullopt).value_or("Vorlix");
}
