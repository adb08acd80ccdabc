#pragma once
// A picture of the window for a person to look at: to $VORLIX_GALLERY_DIR when it is set, else
// to the test's own data folder (home / "gallery").
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIWindow.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline void galleryPicture(UIWindow& window, const std::filesystem::path& home, const std::string& name)
{
    const char* dir = std::getenv("VORLIX_GALLERY_DIR");
    const auto folder = dir ? std::filesystem::path(dir) : home / "gallery";
    std::filesystem::create_directories(folder);
    window.layoutIfNeeded();
    auto shot = graphics::renderView(window, 1);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(graphics::writePNG(*shot, folder / (name + ".png")));
}
