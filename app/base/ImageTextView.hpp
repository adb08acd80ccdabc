#pragma once
// An image beside a title: the icon-and-title operation buttons of the card and wallet screens.
// The image (aspect fit, in a box of imageSize) sits on the `position` side of the title with
// `spacing` between them; the title takes the colour, font and number of lines, and is at most
// `limitWith` wide when that is above 0. Made with a zero frame, it ends at the origin with its
// compressed fitting size, computed once: a later change of the text, font or image does not
// resize it. An absent image keeps its box and the gap. The bare creation
// (make<ImageTextView>(frame)) builds nothing and has neither part.
//
//     auto item = make<ImageTextView>(icon, RS::card_Freeze(), CommonViewPosition::top, CGSize{42, 42},
//                                     Color::text(), UIFontExt::roboto(14), 8, 2, 80);
#include "app/base/CommonViewPosition.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/text/UIFont.hpp"

#include <memory>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

class ImageTextView : public UIView {
public:
    explicit ImageTextView(CGRect frame = {}) : UIView(frame) {}
    ImageTextView(std::shared_ptr<UIImage> image, std::string text, CommonViewPosition position, CGSize imageSize,
                  UIColor textColor, UIFont font, CGFloat spacing, int numOfLines = 1, CGFloat limitWith = 0);

    // The two parts, made by the view and kept for its life (callers set the image or restyle
    // the title).
    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<UILabel>& textL() const { return textL_; }
    // The box the image is fitted into, whether or not the view has been laid out yet.
    CGSize imageSize() const { return imageSize_; }

protected:
    void initialize() override;

private:
    void setupViews();
    void updateViews();

    bool builds_ = false; // made with the working arguments
    std::shared_ptr<UIImage> image_;
    std::string text_;
    CommonViewPosition position_ = CommonViewPosition::left;
    CGSize imageSize_;
    UIColor textColor_;
    UIFont font_ = UIFont::systemFont(17);
    CGFloat spacing_ = 0;
    int numOfLines_ = 1;
    CGFloat limitWith_ = 0;

    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UILabel> textL_;
};
