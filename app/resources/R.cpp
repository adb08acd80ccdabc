/*
 * Turns accessor calls into lookups by name: a text accessor passes its fixed key to localized(),
 * an image accessor passes its own name to named(). Nothing is stored here, so a text follows a
 * language switch made just before the call. The two macros write the accessor bodies; each
 * accessor must also be declared in R.hpp, because a qualified definition needs an earlier
 * declaration.
 */
#include "app/resources/R.hpp"

#include "app/resources/Localized.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/ui/core/UIImage.hpp"

std::string R::string::localized(const std::string& key)
{
    auto main = Bundle::main();
    // Going through manager() means that the first text read also creates the manager, which
    // stores "en" if no offered language is stored yet.
    std::string language = Localized::manager().currentLanguage();
    if (!language.empty()) {
        // A code without a folder, or a folder that does not open as a bundle, falls through to
        // the main bundle's own lookup.
        if (auto folder = main->pathForResource(language, "lproj")) {
            if (auto bundle = Bundle::atPath(*folder)) {
                return bundle->localizedString(key);
            }
        }
    }
    return main->localizedString(key);
}

// The unqualified localized is found because the body belongs to R::string::localizable, which is
// nested in R::string.
#define VORLIX_TEXT(accessor, key)                                                                                     \
    std::string R::string::localizable::accessor()                                                                     \
    {                                                                                                                  \
        return localized(key);                                                                                         \
    }

// The key is spelled out because its case differs from the accessor's: cVV reads "CVV".
VORLIX_TEXT(status_Success, "Status_Success")
VORLIX_TEXT(status_Pending, "Status_Pending")
VORLIX_TEXT(status_Failure, "Status_Failure")
VORLIX_TEXT(card_Pending_Tip, "Card_Pending_Tip")
VORLIX_TEXT(card_Pending_Delivery_Tip, "Card_Pending_Delivery_Tip")
VORLIX_TEXT(card_Delivering, "Card_Delivering")
VORLIX_TEXT(card_Arrived, "Card_Arrived")
VORLIX_TEXT(card_Pending_Active_Tip, "Card_Pending_Active_Tip")
VORLIX_TEXT(card_Locked_Tip, "Card_Locked_Tip")
VORLIX_TEXT(card_Locked_Tip2, "Card_Locked_Tip2")
VORLIX_TEXT(card_Suspend_Tip, "Card_Suspend_Tip")
VORLIX_TEXT(card_Suspend_Tip2, "Card_Suspend_Tip2")
VORLIX_TEXT(card_Canceled_Tip, "Card_Canceled_Tip")
VORLIX_TEXT(check_Progress, "Check_Progress")
VORLIX_TEXT(activate_Card, "Activate_Card")
VORLIX_TEXT(unlock, "Unlock")
VORLIX_TEXT(unsuspend, "Unsuspend")
VORLIX_TEXT(sign_For, "Sign_For")
VORLIX_TEXT(cVV, "CVV")
VORLIX_TEXT(already_Latest_Version, "Already_Latest_Version")
VORLIX_TEXT(version_Update, "Version_Update")
VORLIX_TEXT(btn_Update, "Btn_Update")
VORLIX_TEXT(net_Error, "Net_Error")

std::shared_ptr<UIImage> R::image::named(const std::string& name)
{
    return UIImage::named(name);
}

// #name makes the accessor's name the lookup name, icon_success becoming "icon_success", so
// renaming an accessor also changes the picture it asks for.
#define VORLIX_IMAGE(name)                                                                                             \
    std::shared_ptr<UIImage> R::image::name()                                                                          \
    {                                                                                                                  \
        return named(#name);                                                                                           \
    }

VORLIX_IMAGE(icon_success)
VORLIX_IMAGE(icon_pending)
VORLIX_IMAGE(icon_failure)
VORLIX_IMAGE(icon_status_pending_issure)
VORLIX_IMAGE(icon_status_pending_delivery)
VORLIX_IMAGE(icon_status_delivering)
VORLIX_IMAGE(icon_status_activate)
VORLIX_IMAGE(icon_status_locked)
VORLIX_IMAGE(icon_status_suspend)
VORLIX_IMAGE(icon_status_cancelled)
VORLIX_IMAGE(icon_update)
VORLIX_IMAGE(icon_close_lightgray)
