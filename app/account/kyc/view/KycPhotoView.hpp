#pragma once
// The photo slot of the identity form and the card application: a caption over a picture area
// that shows a template until a photo is picked. A tap on the picture lets the user pick one
// image (the photo picker over the screen on display; no screen: nothing), uploads it as an
// identity image with the indicator on that screen's view, and on an answer with an address
// shows the picked image and sets imageUrl to the address.
//
// Made with its caption, template and width, the slot is complete at once and its frame is
// (0, 0, viewWidth, 52 + (viewWidth - 48) × 167 / 327): the caption one 20-point line at
// (24, 18), viewWidth - 48 wide, whatever its text; the picture 14 below it, as wide, 327 : 167.
// The bare creation (make<KycPhotoView>(frame)) builds no subviews.
//
//     auto slot = make<KycPhotoView>(RS::kyc_Front(), UIImage::named("kyc_front"));
//     slot->imageUrlChangedBlock = bindWeak(this, &Footer::photosChanged);
//
// A cancelled pick or an empty one does nothing. A failed upload (no answer, a refusal, an
// answer without an address) leaves the picture and imageUrl as they were and runs no block;
// the request layer's toasts are the only message. Each tap starts its own pick and upload, and
// answers are applied in the order they arrive. The open picker keeps the slot alive; the
// upload holds it weakly, so an answer for a slot that is gone only hides the indicator.
#include "app/base/view/BaseView.hpp"

#include <functional>
#include <memory>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

class KycPhotoView : public BaseView {
public:
    explicit KycPhotoView(CGRect frame = {}) : BaseView(frame) {}
    KycPhotoView(std::string title, std::shared_ptr<UIImage> backgroundImage, CGFloat viewWidth);
    KycPhotoView(std::string title, std::shared_ptr<UIImage> backgroundImage);

    // The caption: owners may restyle it or replace its text; the slot never writes it again.
    std::shared_ptr<UILabel> titleLabel;

    // The address of the last successful upload, "" before one. Every assignment (also of an
    // equal value, also from outside) runs imageUrlChangedBlock when one is set.
    const std::string& imageUrl() const { return imageUrl_; }
    void setImageUrl(std::string imageUrl);
    std::function<void()> imageUrlChangedBlock;

    // The picture area, for tests and galleries.
    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

protected:
    void initialize() override;

private:
    void setupViews();
    void imageViewTapped();
    void uploaded(const std::shared_ptr<UIImage>& image, const std::optional<std::string>& address);

    std::string title_;
    std::shared_ptr<UIImage> backgroundImage_;
    CGFloat viewWidth_ = 0;
    bool builds_ = false; // made with a caption and a template: initialize() builds the subviews
    std::shared_ptr<UIImageView> imageView_;
    std::string imageUrl_;
};
