#include "app/invite/share/InviteShareViewController.hpp"

#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonHandOff.hpp"
#include "app/extensions/CommonImageTransfer.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewImage.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/invite/share/InviteShareCodeView.hpp"
#include "app/resources/R.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

// The poster's width over its height (327 / 470).
constexpr CGFloat kPosterAspect = 0.6957446808510638;

std::shared_ptr<UIButton> posterButton(const std::string& title, std::shared_ptr<UIImage> image, UIControl::Action action)
{
    return chain<UIButton>()
        .normalTitle(title)
        .normalTitleColor(UIColor::white())
        .font(UIFontExt::roboto(14))
        .normalImage(std::move(image))
        .action(std::move(action));
}

} // namespace

void InviteShareViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
}

void InviteShareViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    adjust(*saveButton_, UIButtonPosition::bottom, 16);
    adjust(*shareButton_, UIButtonPosition::bottom, 16);
}

void InviteShareViewController::setupViews()
{
    handlePrefersNavigationBarHidden(*this, true);
    backgroudImageView_ = make<UIImageView>(RI::icon_invite_poster_bg());
    backgroudImageView_->contentMode = UIViewContentMode::scaleAspectFill;
    backButton_ = chain<UIButton>().normalImage(RI::icon_back_alpha()).action([weak = weakOf(this)](UIControl&) {
        if (auto self = weak.lock()) {
            pop(*self, true);
        }
    });
    postImageView_ = make<UIImageView>(RI::icon_invite_poster());
    if (model) {
        codeView_ = make<InviteShareCodeView>(*model);
        postImageView_->addSubview(codeView_);
        const CGSize cardSize = codeView_->frame().size;
        codeView_->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().bottom().equalToSuperview();
            make.size().equalTo(cardSize);
        });
    }
    saveButton_ = posterButton(RS::save_To_Album(), RI::icon_invite_save(), bindWeak(this, &InviteShareViewController::save));
    shareButton_ = posterButton(RS::share_Poster(), RI::icon_invite_share(), bindWeak(this, &InviteShareViewController::share));
    appendSubviews(*view(), {backgroudImageView_, backButton_, postImageView_, saveButton_, shareButton_});

    backgroudImageView_->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });
    backButton_->snp().makeConstraints([](ConstraintMaker& make) {
        make.size().equalTo(CGSize{44, 44});
        make.left().equalToSuperview().offset(24);
        make.top().equalToSuperview().offset(statusBarHeight());
    });
    postImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(backButton_->snp().bottom()).offset(24);
        make.height().equalTo((screenWidth() - 48) / kPosterAspect);
    });
    saveButton_->snp().makeConstraints([](ConstraintMaker& make) {
        make.width().equalTo((screenWidth() - 72) / 2);
        make.height().equalTo(80);
        make.left().equalToSuperview().offset(24);
        make.bottom().equalToSuperview().offset(-(30 + bottomSafeAreaHeight()));
    });
    shareButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().height().equalTo(saveButton_);
        make.right().equalToSuperview().offset(-24);
        make.bottom().equalTo(saveButton_);
    });
}

std::shared_ptr<UIImage> InviteShareViewController::posterImage() const
{
    return asImage(*postImageView_);
}

void InviteShareViewController::save()
{
    Common::saveImage(posterImage());
}

void InviteShareViewController::share()
{
    Common::systemshare({inviteShareAppName(), posterImage()}, sharedOf<UIViewController>(this));
}
