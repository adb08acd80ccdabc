/*
 * Shared start-up and output for gallery programs that take one argument, the output folder.
 * writePages builds, lays out and draws each page in turn, while startWithScratchHome prepares a
 * data folder and points VORLIX_HOME at it. Both give status 2 for a wrong argument count and 1
 * when a folder cannot be made.
 */
#include "examples/common/GalleryPages.hpp"

#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIView.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace gallery {

int writePages(int argc, char** argv, double scale, const std::function<std::vector<Page>()>& pages)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    // A page that cannot be written is counted and the loop goes on, so the other pages still come
    // out; one failure is enough for exit status 1.
    int failures = 0;
    for (const auto& [name, build] : pages()) {
        auto view = build();
        view->layoutIfNeeded();
        auto image = graphics::renderView(*view, scale);
        const fs::path file = folder / (name + ".png");
        if (graphics::writePNG(*image, file)) {
            std::printf("%s\n", file.c_str());
        } else {
            std::fprintf(stderr, "could not write %s\n", file.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

ScratchStart startWithScratchHome(int argc, char** argv, const std::string& name)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return {.status = 2};
    }
    ScratchStart start{.folder = argv[1]};
    // For folder "out" and name "demo" this is out/demo-data; creating it makes the output folder
    // as well.
    start.home = start.folder / (name + "-data");
    std::error_code ec;
    fs::create_directories(start.home, ec);
    if (ec) {
        std::fprintf(stderr, "cannot make %s: %s\n", start.home.c_str(), ec.message().c_str());
        return {.status = 1};
    }
    ::setenv("VORLIX_HOME", start.home.c_str(), 1);
    return start;
}

} // namespace gallery
