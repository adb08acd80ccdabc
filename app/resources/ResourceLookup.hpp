#pragma once
// How the accessors of R.hpp find what they give. Texts: through the main bundle in the app
// language (Localized.hpp), the accessor's English text answering for a key the language's
// table lacks, "%@" markers filled in order. Images: the bundle's named images
// (UIImage::named), nothing for a missing one. No text or image is kept: every call looks again
// (the bundle keeps the parsed tables).
#include "app/resources/ResourceEntries.hpp"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Bundle;
class UIImage;

namespace R {

// The bundle of the app's resources: the main bundle at the moment of the call.
std::shared_ptr<Bundle> bundle();

namespace project {
// The language of the accessors' development values.
inline constexpr std::string_view developmentRegion = "en";
} // namespace project

namespace entitlements {
// The push-notification environment the app is built for.
inline constexpr std::string_view apsEnvironment = "development";
} // namespace entitlements

namespace string {

// The string roots. root() is the app's: R::bundle() with no preferred languages and no locale,
// so its tables answer in the app language. The others read the tables in a language of their
// own: root(bundle) from another bundle (through that bundle's own lookup), rootForLocale on
// R::bundle() in the locale's language, rootForPreferredLanguages on R::bundle() in the first
// of the languages that has a folder there (then the locale's). A root whose languages the
// bundle lacks answers as root() does.
StringRoot root();
StringRoot root(std::shared_ptr<Bundle> bundle);
StringRoot rootForLocale(std::string locale);
StringRoot rootForPreferredLanguages(std::vector<std::string> preferredLanguages,
                                     std::optional<std::string> locale = std::nullopt);

// The text of `key` of `table` in the app language (Localized::localizedString): `value` when
// the table lacks the key, the key itself when `value` is empty too.
std::string localized(const std::string& key, const std::string& value = "",
                      const std::string& table = "Localizable");

// The text of `key` as `source` says (ResourceEntries.hpp); `developmentValue` when missing.
std::string text(const TextSource& source, const std::string& key, const std::string& developmentValue);

// `format` with each "%@", left to right, replaced by the next argument as it is (an argument
// holding "%@" is not filled again); a marker without an argument stays; no other directive.
std::string fillArguments(std::string_view format, std::initializer_list<std::string_view> arguments);

} // namespace string

namespace image {
// The named image of the app's bundle (root or Images/, @2x/@3x by the device scale), or
// nullptr when it has none by that name.
std::shared_ptr<UIImage> named(const std::string& name);
} // namespace image

} // namespace R
