/*
 * Gives resource tests a main bundle to read, either the app's resources straight from the source
 * tree or an empty folder under the test's home, and hands out the generated accessor tables as
 * spans.
 */
#include "tests/app/resources/ResourceTest.hpp"

#include "app/resources/R.hpp"
#include "platform/foundation/Bundle.hpp"

#include <fstream>

namespace {
#include "tests/app/resources/GeneratedTables.inc"
} // namespace

std::span<const TextRow> textRows()
{
    return textRows_;
}

std::span<const ImageRow> imageRows()
{
    return imageRows_;
}

void ResourceTest::SetUp()
{
    PlatformTest::SetUp();
    setBundle(make<Bundle>(shippedResources()));
}

std::filesystem::path ResourceTest::shippedResources()
{
    return std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources";
}

std::filesystem::path ResourceTest::useOwnBundle()
{
    auto root = home() / "OwnBundle";
    std::filesystem::create_directories(root);
    setBundle(make<Bundle>(root));
    return root;
}

void ResourceTest::writeFile(const std::filesystem::path& path, const std::string& contents)
{
    // The language folder has to exist first, because an ofstream creates the file but not its
    // directories.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}
