#pragma once
// The full-screen page that closes a completed operation: a large picture, a title, an optional
// inserted view, a subtitle and a Confirm button, the page's only exit (no navigation bar, no
// swipe back). Callers fill it before pushing it:
//
//     auto result = make<ResultViewController>();
//     result->update(RI::icon_success(), RS::deposit_Success(), detail);
//     result->insertViewBetweenTitleAndSubtitle(amountView, 24, 24); // optional
//     push(*this, result);
//
// The subtitle is not kept above the button: callers pass short texts.
#include "app/base/controller/BaseViewController.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <memory>
#include <string>

class UIButton;
class UIImage;
class UIImageView;
class UILabel;
class UIView;

class ResultViewController : public BaseViewController {
public:
    // May run before the view loads. No image leaves the picture's area empty.
    void update(const std::shared_ptr<UIImage>& image, const std::string& title, const std::string& subtitle);
    // Puts `view` centred under the title, topMargin below it, and the subtitle bottomMargin
    // under the view. Loads the page's view first. A second insert anchors to the title again,
    // over the first, and the subtitle follows the latest.
    void insertViewBetweenTitleAndSubtitle(const std::shared_ptr<UIView>& view, CGFloat topMargin,
                                           CGFloat bottomMargin);

    // Each built on first use and kept for the life of the page.
    const std::shared_ptr<UIImageView>& imageView();
    const std::shared_ptr<UILabel>& titleLabel();
    const std::shared_ptr<UILabel>& subtitleLabel();
    const std::shared_ptr<UIButton>& doneButton();

    void viewDidLoad() override;

private:
    void setupViews();
    void doneTapped();

    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
    std::shared_ptr<UIButton> doneButton_;
};
