#pragma once
// The gallery's card pages, 375 points wide: a card face with its style, a card face without a
// style, a card-product face, and the card carousel with three cards centred on the second. The
// face pictures are the server peer's own drawings, handed to the image loader as its answers.
#include "platform/ui/core/UIView.hpp"

#include <filesystem>
#include <functional>
#include <memory>

// The address the pages give pictures: a picture of the server peer's own under "/files/".
inline constexpr const char* kFiles = "http://gallery.invalid/files/";

// Answers every picture the loader was asked for with the peer's drawing of that name.
void answerPictures();
// The view made by `content` at x on a 375-point page in a key window (the process state reset,
// the virtual clock, a phone with a notch), its pictures answered, drawn into the file.
bool writeCardPage(const std::function<std::shared_ptr<UIView>()>& content, CGFloat x, const std::filesystem::path& file);

// Writes card-face-styled.png, card-face-unstyled.png, card-face-product.png and
// card-carousel-second-centred.png into the folder; whether all were written.
bool writeCardPages(const std::filesystem::path& folder);
