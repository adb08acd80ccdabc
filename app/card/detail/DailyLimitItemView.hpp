#pragma once
// A tile of the daily-limit page: a picture as its background (inset 24 at both sides, the
// screen width less 48 wide, stretched to the tile) carrying a title (roboto 14, Color::text()),
// a subtitle under it (roboto 12, Color::subText()), both wrapping and kept 16 clear of the
// arrow at the right. Only the picture takes taps: each runs `action` (none: nothing). The tile
// is screenWidth wide and as high as the larger of its picture and its text column (16 + title
// + 8 + subtitle + 16); the owner places it with constraints. It never changes once made.
//
//     auto tile = make<DailyLimitItemView>(RS::adjust_Quota_Title(), RS::adjust_Quota_Subtitle(),
//                                          RI::icon_limit_adjust(), [] { ... });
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
        : title_(std::move(title)), subtitle_(std::move(subtitle)), backgroundImage_(std::move(backgroundImage)),
          action_(std::move(action))
    {
    }

protected:
    void initialize() override;

private:
    void setupViews();

    std::string title_;
    std::string subtitle_;
    std::shared_ptr<UIImage> backgroundImage_;
    std::function<void()> action_;
    std::shared_ptr<UIImageView> backgroundImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
    std::shared_ptr<UIImageView> arrowImageView_;
};
