#pragma once
// UILabel.init(_:font:color:): a label with its text, font and colour, as many lines as the text
// needs; it returns the chain (Chain.hpp), so the label setters may follow:
//
//     titleLabel_ = makeLabel(RS::card_Title(), {.font = UIFontExt::roboto_medium(16)}).asChildOf(*this);
#include "app/extensions/Chain.hpp"
#include "app/extensions/IntFont.hpp"

#include <string>

struct MakeLabelOptions {
    UIFont font = plainFont(14);
    UIColor color = UIColor::black();
};

// Sets, in this order, the text, the font, the colour and 0 lines.
Chain<UILabel> makeLabel(const std::string& text, MakeLabelOptions options = {});
