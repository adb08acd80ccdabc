#pragma once
// The values the resource accessors of R.hpp give besides texts and pictures: where a text is
// looked up (StringRoot, TextSource), an image, colour, font or file of a bundle, the launch
// storyboard, and the resource check's failure. Plain values, built at every read; equal when
// their fields are.
#include "platform/ui/core/Geometry.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Bundle;
class UIFont;
class UIImage;
struct UITraitCollection;

namespace R {

// Where a text is looked up: a bundle, a table, and optionally the languages to prefer (the
// first that has a folder in the bundle) and a locale (its language, "zh-Hans_CN" → "zh-Hans").
// With neither, the bundle's own lookup answers: for the main bundle, in the app language.
struct TextSource {
    std::shared_ptr<Bundle> bundle;
    std::string tableName;
    std::optional<std::vector<std::string>> preferredLanguages;
    std::optional<std::string> locale;

    bool operator==(const TextSource&) const = default;
};

// A string root: the bundle its tables are read from, and the preferred languages and locale
// their sources carry (R::string::root() and its kin, ResourceLookup.hpp). A table's source
// copies them: RS::source(root), or RS::source(root, languages) to prefer other languages.
struct StringRoot {
    std::shared_ptr<Bundle> bundle;
    std::optional<std::vector<std::string>> preferredLanguages;
    std::optional<std::string> locale;

    bool operator==(const StringRoot&) const = default;
};

// An image of a bundle's catalogue by name. No image is in a folder of the catalogue, localised
// or fetched on demand, so path, locale and tags stay empty.
struct ImageEntry {
    std::string name;
    std::vector<std::string> path;
    std::shared_ptr<Bundle> bundle;
    std::optional<std::string> locale;
    std::optional<std::vector<std::string>> onDemandResourceTags;

    // The bundle's picture of that name for the traits (nullptr: the system's), as the
    // platform's named-image lookup answers (UIImage::named): the device scale's variant, the
    // same for every appearance, since the catalogue has none per appearance; nullptr when the
    // bundle has no such picture (or there is no bundle).
    std::shared_ptr<UIImage> operator()(const UITraitCollection* traits = nullptr) const;

    bool operator==(const ImageEntry&) const = default;
};

// A colour of the bundle's catalogue ("AccentColor").
struct ColorEntry {
    std::string name;
    std::vector<std::string> path;
    std::shared_ptr<Bundle> bundle;

    bool operator==(const ColorEntry&) const = default;
};

// A font the app uses by name, and the file it comes from.
struct FontEntry {
    std::string fontName; // "Roboto-Bold"
    std::shared_ptr<Bundle> bundle;
    std::string fileName; // "Roboto-Bold.ttf"

    // Whether the text system can give the font by its name.
    bool canBeLoaded() const;
    // The font at that size, or nothing when it cannot be loaded.
    std::optional<UIFont> operator()(CGFloat size) const;

    bool operator==(const FontEntry&) const = default;
};

// A file that ships in the bundle, by name and extension.
struct FileEntry {
    std::string name;          // "Roboto-Bold"
    std::string pathExtension; // "ttf"
    std::shared_ptr<Bundle> bundle;
    std::optional<std::string> locale;

    // Where the bundle holds it (Bundle::pathForResource), or nothing.
    std::optional<std::filesystem::path> url() const;

    bool operator==(const FileEntry&) const = default;
};

// A storyboard of the bundle by name; its first screen is a plain UIViewController.
struct StoryboardReference {
    std::string name;
    std::shared_ptr<Bundle> bundle;

    bool operator==(const StoryboardReference&) const = default;
};

// What the resource check found missing, as one readable message.
struct ResourceValidationError {
    std::string message;

    bool operator==(const ResourceValidationError&) const = default;
};

} // namespace R
