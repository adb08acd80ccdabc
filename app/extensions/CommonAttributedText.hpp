#pragma once
// Common.attr / Common.attrm: a text in one style, exactly three attributes over all of it (the
// font, the colour and a paragraph style with only the alignment and the line spacing set).
//
//     contentLabel_->setAttributedText(Common::attr(text, {.align = NSTextAlignment::left}));
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/text/NSAttributedString.hpp"

#include <string>

struct AttrOptions {
    UIColor textColor = Color::text();
    UIFont font = UIFontExt::system(14);
    NSTextAlignment align = NSTextAlignment::center;
    CGFloat spacing = 3; // between lines
};

namespace Common {

NSAttributedString attr(const std::string& text, const AttrOptions& options = {});
NSMutableAttributedString attrm(const std::string& text, const AttrOptions& options = {});

} // namespace Common
