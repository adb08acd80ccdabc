/*
 * Builds the bar's grab bar and two buttons at initialization and arranges image and title again
 * on each layout pass. The vertical constraints form one unbroken chain from the top edge to the
 * bottom edge, which is what gives the bar its height. The album tap is passed on to the host,
 * while the code tap opens its screen through the wallet's openers.
 */
#include "app/wallet/ScanCodeActionView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

Chain<UIButton> barButton(const std::string& title, std::shared_ptr<UIImage> image)
{
    return chain<UIButton>()
        .normalTitle(title)
        .normalTitleColor(Color::subText())
        .font(UIFontExt::roboto(14))
        .normalImage(std::move(image));
}

} // namespace

void ScanCodeActionView::initialize()
{
    BaseView::initialize();
    setupViews();
}

void ScanCodeActionView::setupViews()
{
    setBackgroundColor(Color::background());
    indicator_ = chain<UIView>().bgColor(Color::separator()).cornerRadius(3).asChildOf(*this);
    // The view owns the button and the button its action, so a strong capture of the view would be
    // a cycle that keeps all three alive. albumAction is looked up at the tap, so the host may set
    // it after the view is made.
    albumButton_ = barButton(RS::photo_Album(), RI::icon_scan_album())
                       .action([weak = weakOf(this)](UIControl&) {
                           auto self = weak.lock();
                           if (self && self->albumAction) {
                               self->albumAction();
                           }
                       })
                       .asChildOf(*this);
    codeButton_ = barButton(RS::my_Code(), RI::icon_scan_code())
                      .action([](UIControl&) { openEntry(walletOpeners().receiveCode); })
                      .asChildOf(*this);

    indicator_->snp().makeConstraints([](ConstraintMaker& make) {
        make.width().equalTo(48);
        make.height().equalTo(6);
        make.top().equalToSuperview().offset(12);
        make.centerX().equalToSuperview();
    });
    albumButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview();
        make.height().equalTo(80);
        make.top().equalTo(indicator_->snp().bottom()).offset(24);
        // Closes the chain: 12 + 6 + 24 + 80 + 44 = 166 points, plus the safe area. Without this
        // line nothing would fix the bar's height.
        make.bottom().equalToSuperview().offset(-(bottomSafeAreaHeight() + 44));
    });
    codeButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(albumButton_->snp().right()); // the two halves of the bar
        make.right().equalToSuperview();
        // Equal widths between the two outer edges make the halves: a bar 390 points wide gives
        // each button 195.
        make.top().width().height().equalTo(albumButton_);
    });
}

void ScanCodeActionView::layoutSubviews()
{
    BaseView::layoutSubviews();
    adjust(*albumButton_, UIButtonPosition::bottom, 14);
    adjust(*codeButton_, UIButtonPosition::bottom, 14);
}
