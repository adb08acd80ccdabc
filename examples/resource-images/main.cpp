// resource-images <resources.json> <folder>: draws the stand-in of every image the manifest
// names (and the app icon) at @2x and @3x into the folder, as <name>@2x.png and <name>@3x.png.
// scripts/draw-images runs it on app/Resources/Images; the pictures are committed.
#include "examples/resource-images/StandIns.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/graphics/ImageRenderer.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: resource-images <resources.json> <folder>\n");
        return 2;
    }
    auto manifest = Json::parse(readWholeFile(argv[1]).data);
    // Points into the manifest, which therefore has to outlive the loop below.
    const Json* images = manifest ? manifest->find("images") : nullptr;
    if (!images || !images->asArray()) {
        std::fprintf(stderr, "resource-images: %s holds no image list\n", argv[1]);
        return 1;
    }
    std::vector<std::string> names;
    for (const Json& name : *images->asArray()) {
        // Entries that are not strings are skipped without a message or a failure.
        if (name.asString()) {
            names.push_back(*name.asString());
        }
    }
    // Added after the manifest's names, so an empty list still draws the icon.
    names.emplace_back("AppIcon60x60");

    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    int failures = 0;
    for (const auto& name : names) {
        auto standIn = standInFor(name);
        if (!standIn) {
            std::fprintf(stderr, "resource-images: no stand-in drawn for %s\n", name.c_str());
            ++failures;
            continue;
        }
        for (int scale : {2, 3}) {
            auto image = graphics::renderImage(standIn->size, scale, [&](CGContext& cg) { standIn->draw(cg, standIn->size); });
            const auto file = folder / (name + "@" + std::to_string(scale) + "x.png");
            if (!image || !graphics::writePNG(*image, file)) {
                std::fprintf(stderr, "resource-images: could not write %s\n", file.c_str());
                ++failures;
            }
        }
    }
    std::printf("resource-images: %zu images drawn into %s\n", names.size() - failures, folder.c_str());
    return failures == 0 ? 0 : 1;
}
