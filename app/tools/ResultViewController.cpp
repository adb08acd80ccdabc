/*
 * Creates the page's controls lazily and lays them out when the view loads. The getters build a
 * control at its first call, so a caller can fill the texts before any view exists, and
 * viewDidLoad then adds those same instances to the root view. Layout runs downwards from the
 * picture to the title and the subtitle, while the button is pinned to the bottom on its own. An
 * inserted view breaks into that chain between title and subtitle, which is why it needs the
 * loaded page.
 */
#include "app/tools/ResultViewController.hpp"

#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void ResultViewController::update(const std::shared_ptr<UIImage>& image, const std::string& title,
                                  const std::string& subtitle)
{
    // Goes through the getters because the fields are still null before the view loads. The image
    // given here replaces the success icon that the getter sets at creation.
    imageView()->setImage(image);
    titleLabel()->setText(title);
    subtitleLabel()->setText(subtitle);
}

void ResultViewController::insertViewBetweenTitleAndSubtitle(const std::shared_ptr<UIView>& inserted,
                                                             CGFloat topMargin, CGFloat bottomMargin)
{
    auto root = view(); // loads the page first
    // Added before any constraint is made, since relating it to the title needs both views under
    // the same root.
    root->addSubview(inserted);
    // Sets just the centre and the top, so the inserted view must bring its own width and height.
    inserted->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(titleLabel()->snp().bottom()).offset(topMargin);
    });
    // Remade, not added to: the old top, 16 under the title, would conflict with the new one.
    // Remaking also drops left and centre, so they are stated again. With both margins 24 and a
    // view 40 high, the subtitle starts 24 + 40 + 24 = 88 under the title.
    subtitleLabel()->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(inserted->snp().bottom()).offset(bottomMargin);
        make.left().centerX().equalTo(titleLabel());
    });
}

const std::shared_ptr<UIImageView>& ResultViewController::imageView()
{
    // The success icon is what shows if update() is never called.
    if (!imageView_) {
        imageView_ = make<UIImageView>();
        imageView_->setImage(RI::icon_success());
    }
    return imageView_;
}

const std::shared_ptr<UILabel>& ResultViewController::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = chain<UILabel>()
                          .textColor(Color::text())
                          .font(UIFontExt::roboto(20))
                          .txtAlignment(NSTextAlignment::center)
                          .numOfLines(0);
    }
    return titleLabel_;
}

const std::shared_ptr<UILabel>& ResultViewController::subtitleLabel()
{
    if (!subtitleLabel_) {
        subtitleLabel_ = chain<UILabel>()
                             .textColor(Color::subText())
                             .font(UIFontExt::roboto(14))
                             .txtAlignment(NSTextAlignment::center)
                             .numOfLines(0);
    }
    return subtitleLabel_;
}

const std::shared_ptr<UIButton>& ResultViewController::doneButton()
{
    if (!doneButton_) {
        // The page owns the button, so the action is bound weakly; a strong hold on the page would
        // form a cycle.
        doneButton_ = colorBackgroundButton(RS::btn_Confirm(), {.action = bindWeak(this, &ResultViewController::doneTapped)});
    }
    return doneButton_;
}

void ResultViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
}

void ResultViewController::setupViews()
{
    handleInteractivePopDisabled(*this, true);
    handlePrefersNavigationBarHidden(*this, true);

    auto& root = *view();
    // These getter calls guarantee that the controls exist, so the constraint blocks below can
    // read the fields directly.
    root.addSubview(imageView());
    root.addSubview(titleLabel());
    root.addSubview(subtitleLabel());
    root.addSubview(doneButton());

    imageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.width().equalTo(260);
        make.height().equalTo(250);
        make.centerX().equalToSuperview();
        // With a status bar of 44 the picture runs from 130 to 380, and the title starts at 428.
        make.top().equalToSuperview().offset(statusBarHeight() + 86);
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        // Left inset plus centring also fixes the right inset: on a width of 375 the title is 375
        // - 48 = 327 wide. The subtitle and the button copy both edges from it.
        make.left().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
        make.top().equalTo(imageView_->snp().bottom()).offset(48);
    });
    subtitleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().centerX().equalTo(titleLabel_);
        make.top().equalTo(titleLabel_->snp().bottom()).offset(16);
    });
    doneButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().centerX().equalTo(titleLabel_);
        make.height().equalTo(56);
        // Negative because offsets grow downwards: with a bottom safe area of 34 the button ends
        // 50 above the screen's edge.
        make.bottom().equalToSuperview().offset(-(bottomSafeAreaHeight() + 16));
    });
}

void ResultViewController::doneTapped()
{
    pop(*this, true);
}
