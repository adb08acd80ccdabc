/*
 * Builds string roots and resolves texts from a bundle, a table and a choice of languages. text()
 * tries the folders of the source's own languages first, then the app language for the main
 * bundle, or the bundle's own lookup for another one. fillArguments() is a separate step that the
 * caller applies to a text with markers.
 */
#include "app/resources/ResourceLookup.hpp"

#include "app/resources/Localized.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/ui/core/UIImage.hpp"

namespace {

// The folders to try for a source with preferred languages or a locale, in order.
std::vector<std::string> languageFolders(const R::TextSource& source)
{
    // The locale's language comes last: preferred {"fr", "en"} with locale "zh-Hans_CN" gives
    // "fr", "en", "zh-Hans". A locale without "_" is taken whole, since find() then gives npos.
    std::vector<std::string> codes = source.preferredLanguages.value_or(std::vector<std::string>{});
    if (source.locale) {
        const std::string& id = *source.locale;
        codes.push_back(id.substr(0, id.find('_')));
    }
    return codes;
}

} // namespace

std::shared_ptr<Bundle> R::bundle()
{
    return Bundle::main();
}

R::StringRoot R::string::root()
{
    return root(R::bundle());
}

R::StringRoot R::string::root(std::shared_ptr<Bundle> bundle)
{
    return {std::move(bundle), std::nullopt, std::nullopt};
}

R::StringRoot R::string::rootForLocale(std::string locale)
{
    return {R::bundle(), std::nullopt, std::move(locale)};
}

R::StringRoot R::string::rootForPreferredLanguages(std::vector<std::string> preferredLanguages,
                                                   std::optional<std::string> locale)
{
    return {R::bundle(), std::move(preferredLanguages), std::move(locale)};
}

std::string R::string::localized(const std::string& key, const std::string& value, const std::string& table)
{
    return Localized::localizedString(key, value, table);
}

std::string R::string::text(const TextSource& source, const std::string& key, const std::string& developmentValue)
{
    // Without a bundle the result still follows the rule for a missing key: the development value,
    // or the key if that is empty.
    if (!source.bundle) {
        return developmentValue.empty() ? key : developmentValue;
    }
    // The first folder that opens decides. A key missing from its table gives the development
    // value; later languages are not tried.
    for (const auto& code : languageFolders(source)) {
        if (auto folder = source.bundle->pathForResource(code, "lproj")) {
            if (auto language = Bundle::atPath(*folder)) {
                return language->localizedString(key, developmentValue, source.tableName);
            }
        }
    }
    // The main bundle's own lookup would not consult the stored app language, so this case goes
    // through localized().
    if (source.bundle == Bundle::main()) {
        return localized(key, developmentValue, source.tableName);
    }
    return source.bundle->localizedString(key, developmentValue, source.tableName);
}

std::string R::string::fillArguments(std::string_view format, std::initializer_list<std::string_view> arguments)
{
    std::string out;
    auto next = arguments.begin();
    std::size_t pos = 0;
    while (pos < format.size()) {
        // The search resumes after the inserted argument, which is why a "%@" inside an argument
        // stays. For "%@ of %@" with "3" and "10", markers are found at 0 and 6 and the result is
        // "3 of 10"; with "3" alone the tail is copied as it is, giving "3 of %@". Surplus
        // arguments are ignored.
        const std::size_t marker = format.find("%@", pos);
        if (marker == std::string_view::npos || next == arguments.end()) {
            out.append(format.substr(pos));
            break;
        }
        out.append(format.substr(pos, marker - pos));
        out.append(*next++);
        pos = marker + 2;
    }
    return out;
}

std::shared_ptr<UIImage> R::image::named(const std::string& name)
{
    return UIImage::named(name);
}
