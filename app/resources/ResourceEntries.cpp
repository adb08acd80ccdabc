/*
 * Resolves image, font and file entries at the moment of the call; the entries keep no loaded
 * result.
 */
#include "app/resources/ResourceEntries.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/text/UIFont.hpp"

std::shared_ptr<UIImage> R::ImageEntry::operator()(const UITraitCollection*) const
{
    // The traits do not affect the result, and the null check comes before the bundle is
    // dereferenced.
    return bundle ? UIImage::named(name, *bundle) : nullptr;
}

bool R::FontEntry::canBeLoaded() const
{
    return UIFont::isAvailable(fontName);
}

std::optional<UIFont> R::FontEntry::operator()(CGFloat size) const
{
    return UIFont::font(fontName, size);
}

std::optional<std::filesystem::path> R::FileEntry::url() const
{
    return bundle ? bundle->pathForResource(name, pathExtension) : std::nullopt;
}
