/*
 * Builds a captioned picture that doubles as an upload button and keeps the address the upload
 * returned. Control runs from initialize(), which lays out the subviews and takes the fitted size
 * as the frame, through a tap, the image picker and the upload to uploaded(), where picture and
 * address change together. The picker and the upload answer later, so their closures carry what
 * they need instead of asking for the current screen again.
 */
#include "app/account/kyc/view/KycPhotoView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonImageTransfer.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/CommonPhotos.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

constexpr CGFloat photoSideInset = 24;
// The picture's width over its height: 327 by 167.
constexpr CGFloat pictureRatio = 327.0 / 167.0;

} // namespace

// Only stores its arguments. builds_ is what lets initialize() tell this creation from the bare
// one, which has no caption or template to show.
KycPhotoView::KycPhotoView(std::string title, std::shared_ptr<UIImage> backgroundImage, CGFloat viewWidth)
    : BaseView(CGRect{}), title_(std::move(title)), backgroundImage_(std::move(backgroundImage)),
      viewWidth_(viewWidth), builds_(true)
{
}

KycPhotoView::KycPhotoView(std::string title, std::shared_ptr<UIImage> backgroundImage)
    : KycPhotoView(std::move(title), std::move(backgroundImage), screenWidth())
{
}

void KycPhotoView::initialize()
{
    BaseView::initialize();
    if (!builds_) {
        return;
    }
    setupViews();
    // The constraints fix every length, so the fitting needs no outer size: a viewWidth of 375
    // gives 375 by 18 + 20 + 14 + 167 = 219.
    const CGSize size = systemLayoutSizeFitting(UIView::layoutFittingCompressedSize);
    setFrame({0, 0, size.width, size.height});
}

void KycPhotoView::setupViews()
{
    titleLabel = chain<UILabel>().text(title_).textColor(Color::text()).font(UIFontExt::roboto_medium(16)).numOfLines(0);

    imageView_ = make<UIImageView>(backgroundImage_);
    imageView_->contentMode = UIViewContentMode::scaleAspectFill;
    imageView_->setBackgroundColor(Color::lightBackground());
    imageView_->setClipsToBounds(true);
    addViewAction(*imageView_, bindWeak(this, &KycPhotoView::imageViewTapped));

    appendSubviews(*this, {titleLabel, imageView_});
    // A viewWidth of 375 leaves 327. The explicit width below is needed because the side offsets
    // alone would let the compressed fitting shrink the slot.
    const CGFloat width = viewWidth_ - 2 * photoSideInset;
    titleLabel->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(18);
        make.left().equalToSuperview().offset(photoSideInset);
        make.right().equalToSuperview().offset(-photoSideInset);
        make.width().equalTo(width);
        make.height().equalTo(20);
    });
    imageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(titleLabel);
        make.top().equalTo(titleLabel->snp().bottom()).offset(14);
        make.bottom().equalToSuperview();
        make.height().equalTo(width / pictureRatio);
    });
}

void KycPhotoView::setImageUrl(std::string imageUrl)
{
    // Stored before the block runs, so a block that reads imageUrl() gets the new address.
    imageUrl_ = std::move(imageUrl);
    if (imageUrlChangedBlock) {
        imageUrlChangedBlock();
    }
}

void KycPhotoView::imageViewTapped()
{
    const auto screen = Common::currentViewController();
    if (!screen) {
        return;
    }
    // The open picker keeps the slot; the upload holds it weakly.
    Common::showImagePicker(screen, 1, [self = sharedOf(this), screen = std::weak_ptr(screen)](const auto& images) {
        if (images.empty()) {
            return;
        }
        const auto shown = screen.lock();
        // Kept for the answer, so the indicator is hidden on the view that showed it, even when
        // another screen is on display by then. With the screen gone no indicator appears, but the
        // upload still starts.
        const std::weak_ptr<UIView> view = shown ? shown->view() : nullptr;
        if (shown) {
            showLoading(shown->view());
        }
        Common::uploadImage(images.front(), CommonImageUploadType::identifier,
                            [weak = std::weak_ptr<KycPhotoView>(self), view, image = images.front()](const std::optional<std::string>& address) {
                                hideLoading(view.lock());
                                if (auto slot = weak.lock()) {
                                    slot->uploaded(image, address);
                                }
                            });
    });
}

void KycPhotoView::uploaded(const std::shared_ptr<UIImage>& image, const std::optional<std::string>& address)
{
    // A failed upload changes nothing: the picture and the address of an earlier one stay.
    if (!address) {
        return;
    }
    // The picture goes first because setImageUrl() runs the owner's block, which then finds both
    // up to date.
    imageView_->setImage(image);
    setImageUrl(*address);
}
