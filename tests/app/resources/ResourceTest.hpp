#pragma once
// The fixture of the resource tests: PlatformTest with the app's shipped resources as the main
// bundle, or a bundle of the test's own; and the generated table of every text and image
// accessor (GeneratedTables.inc, written by scripts/generate_resources.py).
#include "tests/support/PlatformTest.hpp"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

class Bundle;
class UIImage;
namespace R {
struct ImageEntry;
struct TextSource;
} // namespace R

using Args = std::vector<std::string>;

struct TextRow {
    const char* key;
    const char* table;
    const char* accessor;
    const char* english;
    std::size_t arguments;
    std::string (*call)(const Args&); // the accessor, given the first `arguments` texts
    std::string (*callFrom)(const R::TextSource&, const Args&); // the same through a table source
};

struct ImageRow {
    const char* name;
    std::shared_ptr<UIImage> (*load)();
    R::ImageEntry (*entry)(std::shared_ptr<Bundle>);
};

std::span<const TextRow> textRows();
std::span<const ImageRow> imageRows();

class ResourceTest : public PlatformTest {
protected:
    void SetUp() override;

    static std::filesystem::path shippedResources();
    // Makes an empty bundle in the test's folder the main bundle and gives its folder.
    std::filesystem::path useOwnBundle();
    static void writeFile(const std::filesystem::path& path, const std::string& contents);
};
