/*
 * Places a button's title on a chosen side of its image by means of edge insets. The adjust
 * overloads differ in where the title and image sizes come from, and both set overloads first
 * store the image, then adjust; all of them end in arrange. The insets are computed once from the
 * sizes at that moment, so a later change of title, font or image needs another call.
 */
#include "app/extensions/UIButtonPlacement.hpp"

#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/text/NSStringDrawing.hpp"

namespace {

// The image's size as the button lays it out in a content rect as large as its frame.
CGSize buttonImageSize(const UIButton& button)
{
    return button.imageRect(button.frame()).size;
}

CGSize titleSize(const UIButton& button, const std::string& title)
{
    // The text is measured in the label's current font, so the font has to be set before
    // adjusting.
    return sizeWithFont(title, button.titleLabel() ? button.titleLabel()->font() : NSAttributedString::defaultFont());
}

// Insets are top, left, bottom, right, and replace the old ones, so repeated calls do not add up.
// Where content is centred, an inset on one side moves a part by half its amount. Title 40 x 20,
// image 24 x 24, spacing 6, position top: the title's -50 lifts it 25, leaving a gap of 3, half
// the spacing.
void arrange(UIButton& button, CGSize titleSize, CGSize imageSize, UIButtonPosition position, CGFloat spacing)
{
    const CGFloat tw = titleSize.width;
    const CGFloat th = titleSize.height;
    const CGFloat iw = imageSize.width;
    const CGFloat ih = imageSize.height;
    const CGFloat s = spacing;
    UIEdgeInsets title;
    UIEdgeInsets image;
    UIEdgeInsets content;
    switch (position) {
    case UIButtonPosition::top:
        title = {-(ih + th + s), -iw, 0, 0};
        image = {0, 0, 0, -tw};
        content = {th + s / 2, -iw / 2, 0, -iw / 2};
        break;
    case UIButtonPosition::bottom:
        title = {ih + th + s, -iw, 0, 0};
        image = {0, 0, 0, -tw};
        content = {0, -iw / 2, th + s / 2, -iw / 2};
        break;
    // The parts swap places. With title width 40, image width 24 and spacing 6, -48 moves the
    // title 24 left to 0...40 and -86 moves the image 43 right to 43...67; the content inset of 3
    // widens 64 to that 67.
    case UIButtonPosition::left:
        title = {0, -2 * iw, 0, 0};
        image = {0, 0, 0, -(2 * tw + s)};
        content = {0, 0, 0, s / 2};
        break;
    case UIButtonPosition::right:
        title = {0, 0, 0, -s};
        image = {0, 0, 0, 0};
        content = {0, 0, 0, s / 2};
        break;
    }
    button.setTitleEdgeInsets(title);
    button.setImageEdgeInsets(image);
    button.setContentEdgeInsets(content);
}

} // namespace

std::optional<UIButtonPosition> buttonPositionFromRaw(int rawValue)
{
    // Checked before the cast, since static_cast would accept a number such as 4 without
    // complaint.
    if (rawValue < 0 || rawValue > 3) {
        return std::nullopt;
    }
    return static_cast<UIButtonPosition>(rawValue);
}

void adjust(UIButton& button, UIButtonPosition at, CGFloat with)
{
    adjust(button, button.title(UIControlState::normal).value_or(""), at, with);
}

void adjust(UIButton& button, const std::string& title, UIButtonPosition at, CGFloat with)
{
    arrange(button, titleSize(button, title), buttonImageSize(button), at, with);
}

void adjust(UIButton& button, const NSAttributedString& attributedTitle, UIButtonPosition at, CGFloat with)
{
    // The size comes from the attributed text's own attributes, so the label's font plays no part.
    arrange(button, attributedTitle.size(), buttonImageSize(button), at, with);
}

void adjust(UIButton& button, UIButtonPosition at, CGSize imageSize, CGFloat with)
{
    arrange(button, titleSize(button, button.title(UIControlState::normal).value_or("")), imageSize, at, with);
}

void set(UIButton& button, std::shared_ptr<UIImage> image, const std::string& title, UIButtonPosition titlePosition,
         CGFloat additionalSpacing, UIControlState state)
{
    button.imageView()->contentMode = UIViewContentMode::center;
    button.setImage(std::move(image), state);
    button.setTitle(title, state);
    button.titleLabel()->contentMode = UIViewContentMode::center;
    // Runs after setImage because the image size is read back from the button. The title is passed
    // along since the shorter overload reads the normal state's title, which may differ from the
    // one for `state`.
    adjust(button, title, titlePosition, additionalSpacing);
}

void set(UIButton& button, std::shared_ptr<UIImage> image, const NSAttributedString& attributedTitle, UIButtonPosition at,
         CGFloat width, UIControlState state)
{
    button.imageView()->contentMode = UIViewContentMode::center;
    button.setImage(std::move(image), state);
    adjust(button, attributedTitle, at, width);
    button.titleLabel()->contentMode = UIViewContentMode::center;
    button.setAttributedTitle(attributedTitle, state);
}
