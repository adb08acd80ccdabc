#pragma once
// The gallery's card pages, 375 points wide: a card face with its style, a card face without a
// style, a card-product face, and the card carousel with three cards centred on the second. The
// face pictures are the server peer's own drawings, handed to the image loader as its answers.
#include <filesystem>

// Writes card-face-styled.png, card-face-unstyled.png, card-face-product.png and
// card-carousel-second-centred.png into the folder; whether all were written.
bool writeCardPages(const std::filesystem::path& folder);
