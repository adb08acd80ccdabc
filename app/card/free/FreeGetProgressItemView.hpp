#pragma once
// One step of the free-card activity's "Process steps": a 34 × 30 icon 24 from the left edge
// (the picture fitted whole inside), centred on the step's whole height, beside a medium title
// (Roboto-Medium 14) over a grey explanation (Roboto 12). Both texts start 74 from the left,
// keep 24 from the right and wrap, so the step is 20 + title + 8 + explanation + 20 high (48
// with both texts empty). A missing icon leaves its area empty and the texts in their places.
// No background, no tap.
//
//     auto step = FreeGetProgressItemView::rechargeItem("$50.00", "24");
//
// The two factories read their texts in the app's language of the moment; a step never changes
// after it is made. The bare creation (make<FreeGetProgressItemView>(frame)) builds nothing.
#include "app/base/view/BaseView.hpp"

#include <memory>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

class FreeGetProgressItemView : public BaseView {
public:
    FreeGetProgressItemView(std::shared_ptr<UIImage> image, std::string title, std::string subtitle)
        : BaseView(CGRect{}), image_(std::move(image)), title_(std::move(title)), subTitle_(std::move(subtitle)),
          builds_(true)
    {
    }
    explicit FreeGetProgressItemView(CGRect frame) : BaseView(frame) {}

    // The identity-check step: "Verification complete".
    static std::shared_ptr<FreeGetProgressItemView> verificationItem();
    // The recharge step: "Limited time to recharge", its explanation naming `amount` (already
    // formatted as currency) and `time` (whole hours), both put in unchanged.
    static std::shared_ptr<FreeGetProgressItemView> rechargeItem(const std::string& amount, const std::string& time);

protected:
    void initialize() override;

private:
    void setupViews();

    std::shared_ptr<UIImage> image_;
    std::string title_;
    std::string subTitle_;
    bool builds_ = false;

    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
};
