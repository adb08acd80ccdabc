#pragma once
// UIButton.adjust and UIButton.set(image:title:...): put a button's title above, below, left or
// right of its image by writing the title, image and content insets (the platform's inset
// semantics, platform/ui/controls/UIButton.hpp). The sizes come from the button as it is: call
// the adjusts from a layout pass, after the button has its size, image and font.
//
//     adjust(*walletButton_, UIButtonPosition::bottom, 8);
//
// For a title of tw x th beside an image of iw x ih and a spacing s, the insets (top, left,
// bottom, right) are:
//
//     position   title                 image                 content
//     top        -(ih+th+s), -iw, 0, 0   0, 0, 0, -tw          th+s/2, -iw/2, 0, -iw/2
//     bottom     ih+th+s, -iw, 0, 0      0, 0, 0, -tw          0, -iw/2, th+s/2, -iw/2
//     left       0, -2iw, 0, 0           0, 0, 0, -(2tw+s)     0, 0, 0, s/2
//     right      0, 0, 0, -s             0, 0, 0, 0            0, 0, 0, s/2
#include "platform/ui/controls/UIButton.hpp"

#include <memory>
#include <optional>
#include <string>

// UIButton.Position: where the title goes relative to the image. Raw values 0...3.
enum class UIButtonPosition { top = 0, bottom = 1, left = 2, right = 3 };

// The case of a raw value; nothing outside 0...3.
std::optional<UIButtonPosition> buttonPositionFromRaw(int rawValue);

// The button's current normal-state title ("" when none) and its image.
void adjust(UIButton& button, UIButtonPosition at, CGFloat with);
// The same for a given title, measured on one line in the title label's font.
void adjust(UIButton& button, const std::string& title, UIButtonPosition at, CGFloat with);
// The same for an attributed title, measured in its own attributes.
void adjust(UIButton& button, const NSAttributedString& attributedTitle, UIButtonPosition at, CGFloat with);
// As adjust(button, at, with), with the image's size given instead of taken from the button.
void adjust(UIButton& button, UIButtonPosition at, CGSize imageSize, CGFloat with);

// Sets the image and the title of `state` (image and title centred in their views), then places
// them with adjust(button, title, titlePosition, additionalSpacing).
void set(UIButton& button, std::shared_ptr<UIImage> image, const std::string& title, UIButtonPosition titlePosition,
         CGFloat additionalSpacing, UIControlState state);
// The same with an attributed title, placed before it is set; `width` is the spacing.
void set(UIButton& button, std::shared_ptr<UIImage> image, const NSAttributedString& attributedTitle, UIButtonPosition at,
         CGFloat width, UIControlState state);
