#pragma once
// A tile of the daily-limit page: a picture inset 24 from each side of a screen-wide tile, with a
// title (Roboto 14) over a subtitle (Roboto 12), both wrapping, and a 16 × 16 arrow at the right.
//
//     auto tile = make<DailyLimitItemView>(RS::adjust_Quota_Title(), RS::adjust_Quota_Subtitle(),
//                                          RI::icon_limit_adjust(), [] { ... });
//
// Only the picture takes taps (not the side margins): each tap runs the action, none ignores
// them. The picture keeps the default content mode, so it is stretched to the tile. The texts
// keep 16 points from the arrow. The tile sets no height of its own: it is the larger of the
// picture's own height and the text column (16 + title + 8 + subtitle + 16); when the picture is
// taller the labels take the extra space and the picture keeps its height. The caller places the
// tile with constraints; it takes its width from screenWidth(), not from the caller.
//
// The tile is built by its creation and never changes. The bare creation (make<DailyLimitItemView>(frame))
// builds nothing.
#include "app/base/view/BaseView.hpp"

#include <functional>
#include <memory>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

class DailyLimitItemView : public BaseView {
public:
    DailyLimitItemView(std::string title, std::string subtitle, std::shared_ptr<UIImage> backgroundImage,
                       std::function<void()> action)
        : BaseView(CGRect{}), title_(std::move(title)), subtitle_(std::move(subtitle)),
          backgroundImage_(std::move(backgroundImage)), action_(std::move(action)), builds_(true)
    {
    }
    explicit DailyLimitItemView(CGRect frame) : BaseView(frame) {}

protected:
    void initialize() override;

private:
    void setupViews();

    std::string title_;
    std::string subtitle_;
    std::shared_ptr<UIImage> backgroundImage_;
    std::function<void()> action_;
    bool builds_ = false;

    std::shared_ptr<UIImageView> backgroundImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
    std::shared_ptr<UIImageView> arrowImageView_;
};
