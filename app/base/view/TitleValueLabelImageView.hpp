#pragma once
// The stacked caption and value (as TitleValueLabelView: same gap, margin, colours and fonts)
// where each text may carry a small image just after its end that runs an action when tapped.
// Labels take their text's width, aligned left at sideMargin, or centred when `center` (then
// sideMargin does nothing and the images still hang off the labels' right ends). The view is
// exactly top line height + spacing + bottom line height high; the owner gives the width.
//
//     auto balance = make<TitleValueLabelImageView>(amount, RS::wallet_Balance(),
//         TitleValueLabelImageViewOptions{.topImage = eye, .topImageSize = {16, 16},
//                                         .topImageTapAction = bindWeak(this, &Header::toggleAmount)});
//
// An image view exists only for an image with a size other than 0 x 0 (0 x 16 makes one, zero
// wide); a skipped image drops its action. The bare creation (make<TitleValueLabelImageView>(frame))
// builds nothing.
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/core/UIView.hpp"

#include <functional>
#include <memory>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

struct TitleValueLabelImageViewOptions {
    CGFloat spacing = 4;
    CGFloat sideMargin = 10;
    UIColor topTextColor = Color::text();
    UIColor bottomTextColor = Color::subText();
    UIFont topFont = UIFontExt::roboto_bold(14);
    UIFont bottomFont = UIFontExt::system(12);
    std::shared_ptr<UIImage> topImage = {};
    std::shared_ptr<UIImage> bottomImage = {};
    CGSize topImageSize = {};
    CGSize bottomImageSize = {};
    CGFloat topLabelImageSpacing = 5;
    CGFloat bottomLabelImageSpacing = 5;
    std::function<void()> topImageTapAction = {};
    std::function<void()> bottomImageTapAction = {};
    bool center = false;
};

class TitleValueLabelImageView : public UIView {
public:
    explicit TitleValueLabelImageView(CGRect frame = {}) : UIView(frame) {}
    TitleValueLabelImageView(std::string topText, std::string bottomText, TitleValueLabelImageViewOptions options = {});

    const std::shared_ptr<UILabel>& topLabel() const { return topLabel_; }
    const std::shared_ptr<UILabel>& bottomLabel() const { return bottomLabel_; }
    const std::shared_ptr<UIImageView>& topImageView() const { return topImageView_; }
    const std::shared_ptr<UIImageView>& bottomImageView() const { return bottomImageView_; }

protected:
    void initialize() override;

private:
    void setupViews();
    std::shared_ptr<UIImageView> makeImageView(const std::shared_ptr<UIImage>& image, CGSize size,
                                               const std::shared_ptr<UILabel>& label, CGFloat spacing);

    bool builds_ = false;
    std::string topText_;
    std::string bottomText_;
    TitleValueLabelImageViewOptions options_;

    std::shared_ptr<UILabel> topLabel_;
    std::shared_ptr<UILabel> bottomLabel_;
    std::shared_ptr<UIImageView> topImageView_;
    std::shared_ptr<UIImageView> bottomImageView_;
};
