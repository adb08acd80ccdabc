/*
 * Builds a poster page's views on a page passed in and returns them in one struct, which the
 * caller keeps and hands to arrangeSharePosterButtons at layout. The views are made first, then
 * added to the page, then constrained, because the constraints refer to the superview and to one
 * another. The button actions go through onPage, which gives them the page and the poster's image
 * view at the tap. The card is a subview of the poster, so a picture of the poster includes it.
 */
#include "app/invite/share/SharePosterPage.hpp"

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
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <functional>

namespace {

// The poster's width over its height (327 / 470).
constexpr CGFloat kPosterAspect = 0.6957446808510638;

// Leaves the placement of title and image alone: arrangeSharePosterButtons sets it later, when the
// button has its size.
std::shared_ptr<UIButton> posterButton(const std::string& title, std::shared_ptr<UIImage> image, UIControl::Action action)
{
    return chain<UIButton>()
        .normalTitle(title)
        .normalTitleColor(UIColor::white())
        .font(UIFontExt::roboto(14))
        .normalImage(std::move(image))
        .action(std::move(action));
}

// A button action that runs `act` with the page and its poster while the page lives.
UIControl::Action onPage(UIViewController& page, const std::shared_ptr<UIImageView>& poster,
                         std::function<void(UIViewController&, UIImageView&)> act)
{
    // The page's view holds the button and the button holds this action, so a strong page here
    // would close a cycle and keep the page from being freed.
    return [weakPage = weakOf(&page), weakPoster = std::weak_ptr<UIImageView>(poster), act = std::move(act)](UIControl&) {
        auto self = weakPage.lock();
        auto picture = weakPoster.lock();
        // The two locked pointers keep page and poster alive until `act` returns, even when `act`
        // pops the page.
        if (self && picture) {
            act(*self, *picture);
        }
    };
}

} // namespace

SharePosterViews buildSharePosterPage(UIViewController& page, std::shared_ptr<UIImage> poster,
                                      const std::optional<InviterModel>& model)
{
    handlePrefersNavigationBarHidden(page, true);
    SharePosterViews views;
    views.backgroudImageView = make<UIImageView>(RI::icon_invite_poster_bg());
    views.backgroudImageView->contentMode = UIViewContentMode::scaleAspectFill;
    views.postImageView = make<UIImageView>(std::move(poster));
    // The poster's view must exist by now: onPage keeps a weak pointer to it, and one made from
    // null would leave the tap without effect.
    views.backButton = chain<UIButton>().normalImage(RI::icon_back_alpha()).action(
        onPage(page, views.postImageView, [](UIViewController& self, UIImageView&) { pop(self, true); }));
    if (model) {
        views.codeView = make<InviteShareCodeView>(*model);
        views.postImageView->addSubview(views.codeView);
        // The card's own frame gives its size, read before the constraints are made from it.
        const CGSize cardSize = views.codeView->frame().size;
        views.codeView->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().bottom().equalToSuperview();
            make.size().equalTo(cardSize);
        });
    }
    views.saveButton = posterButton(RS::save_To_Album(), RI::icon_invite_save(),
                                    onPage(page, views.postImageView,
                                           [](UIViewController&, UIImageView& picture) { Common::saveImage(asImage(picture)); }));
    views.shareButton = posterButton(
        RS::share_Poster(), RI::icon_invite_share(),
        onPage(page, views.postImageView, [](UIViewController& self, UIImageView& picture) {
            Common::systemshare({inviteShareAppName(), asImage(picture)}, sharedOf<UIViewController>(&self));
        }));
    // Order is depth: the background, first, lies behind everything; the two lower buttons, last,
    // stay above the poster where they overlap it.
    appendSubviews(*page.view(), {views.backgroudImageView, views.backButton, views.postImageView, views.saveButton,
                                  views.shareButton});

    views.backgroudImageView->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });
    views.backButton->snp().makeConstraints([](ConstraintMaker& make) {
        make.size().equalTo(CGSize{44, 44});
        make.left().equalToSuperview().offset(24);
        make.top().equalToSuperview().offset(statusBarHeight());
    });
    views.postImageView->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(views.backButton->snp().bottom()).offset(24);
        // At a width of 375 this is (375 - 48) / 0.69574 = 327 / 0.69574 = 470.
        make.height().equalTo((screenWidth() - 48) / kPosterAspect);
    });
    views.saveButton->snp().makeConstraints([](ConstraintMaker& make) {
        // The 72 is three gaps of 24: at a width of 375 each button is 151.5 wide, and 24 + 151.5
        // + 24 + 151.5 + 24 = 375.
        make.width().equalTo((screenWidth() - 72) / 2);
        make.height().equalTo(80);
        make.left().equalToSuperview().offset(24);
        make.bottom().equalToSuperview().offset(-(30 + bottomSafeAreaHeight()));
    });
    views.shareButton->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().height().equalTo(views.saveButton);
        make.right().equalToSuperview().offset(-24);
        make.bottom().equalTo(views.saveButton);
    });
    return views;
}

void arrangeSharePosterButtons(const SharePosterViews& views)
{
    // The buttons are null in a struct not yet filled, so a layout pass before the page is built
    // changes nothing.
    if (views.saveButton) {
        adjust(*views.saveButton, UIButtonPosition::bottom, 16);
    }
    if (views.shareButton) {
        adjust(*views.shareButton, UIButtonPosition::bottom, 16);
    }
}
