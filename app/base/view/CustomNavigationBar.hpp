#pragma once
// A navigation bar built as a plain view for screens that hide the system bar: screen width by
// 64 points (88 on phones with a bottom safe area), with a back button (pops the screen on
// display), a title, an optional button after the title and an optional one at the right edge,
// all in the bottom 44 points. Given a scroll view, it follows its content offset y:
//
// - background: Color::background() at opacity 0 up to y 0, y / 64 above (64 on every
//   device), 1 above the bar's height (an opacity above 1 counts as 1);
// - look: normal while the opacity is at most 0.2 (y up to 12.8): normalBackImage,
//   normalTitleColor, optional buttons not selected; scrolled above: scrollBackImage,
//   scrollTitleColor, optional buttons selected.
//
//     auto bar = make<CustomNavigationBar>(RS::card_Title(), CustomNavigationBarOptions{
//         .normalBackImage = RI::icon_back_white(), .scrollBackImage = RI::icon_back(),
//         .scrollView = table()});
//     view()->addSubview(bar);                          // on top of the scroll view
//
// Everything is given once, when the bar is made. Without a scroll view the normal look stays
// and the background is never set. The bar keeps the scroll view until the bar is released.
// The two background colours are stored but the fade always uses Color::background().
#include "app/base/view/BaseView.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"

#include <memory>
#include <string>

class UIImage;
class UIScrollView;

struct CustomNavigationBarOptions {
    std::shared_ptr<UIImage> normalBackImage = {};
    std::shared_ptr<UIImage> scrollBackImage = {};
    UIColor normalTitleColor = UIColor::white();
    UIColor scrollTitleColor = Color::text();
    UIColor normalBackgroundColor = UIColor::clear();
    UIColor scrollBackgroundColor = Color::background();
    // Ready-made, with their images for the normal and selected states, their actions and a
    // frame of the size they are to have.
    std::shared_ptr<UIButton> titleImageButton = {};
    std::shared_ptr<UIButton> rightButton = {};
    std::shared_ptr<UIScrollView> scrollView = {};
};

class CustomNavigationBar : public BaseView {
public:
    CustomNavigationBar(std::string title, CustomNavigationBarOptions options = {});
    // An empty bar: builds nothing.
    explicit CustomNavigationBar(const CGRect& frame) : BaseView(frame) {}

    std::shared_ptr<UIButton> backB;

protected:
    void initialize() override;

private:
    void setupViews();
    void handle(CGPoint offset);

    std::shared_ptr<UILabel> titleL_;
    std::shared_ptr<UIButton> titleImageB_;
    std::shared_ptr<UIButton> rightB_;
    std::string title_;
    std::shared_ptr<UIImage> normalBackImage_;
    std::shared_ptr<UIImage> scrollBackImage_;
    UIColor normalTitleColor_ = UIColor::white();
    UIColor scrollTitleColor_ = Color::text();
    UIColor normalBackgroundColor_ = UIColor::clear();
    UIColor scrollBackgroundColor_ = Color::background();
    std::weak_ptr<UIScrollView> scrollView_;
    UIFont titleFont_ = UIFontExt::semibold(18);
    bool builds_ = false;
};
