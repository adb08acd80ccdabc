#pragma once
// QR pictures for tests: a text's code as the app shows it (the generator's symbol scaled up
// sharply to 200 pixels), several codes in one picture, a code as a PNG file, and the texts a
// picture's codes hold.
//
//     auto picture = qr_fixtures::sharpImage("https://example.com/f2f?t=00FF");
//     EXPECT_EQ(qr_fixtures::decodedTexts(*picture), std::vector<std::string>{"https://..."});
#include "platform/foundation/Data.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qr_fixtures {

// The message's code drawn as the app draws it: the generator's symbol scaled by
// min(side / width, side / height), each pixel size truncated to a whole number, nearest
// neighbour, onto an opaque white bitmap of scale 1. nullptr when the message fits no code.
std::shared_ptr<UIImage> sharpImage(const Data& message, double side = 200);
std::shared_ptr<UIImage> sharpImage(std::string_view text, double side = 200);

// The pictures side by side on one white picture (scale 1), `gap` pixels around and between
// them: a photo holding several codes, the first one leftmost.
std::shared_ptr<UIImage> sideBySide(const std::vector<std::shared_ptr<UIImage>>& pictures, int gap = 40);

// Writes the text's code (sharpImage) as a PNG file; false when it fits no code or cannot be
// written.
bool writePNG(std::string_view text, const std::filesystem::path& path, double side = 200);

// The texts of the codes the detector finds in the picture, in its order; codes holding no
// text (binary data) are left out, and a picture that cannot be looked at gives none.
std::vector<std::string> decodedTexts(const UIImage& picture);

} // namespace qr_fixtures
