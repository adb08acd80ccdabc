#pragma once
// The invite poster page: the poster over a full-screen background, with the invitation card
// (InviteShareCodeView.hpp) along its bottom edge, a back button of its own (the navigation bar
// is hidden) and two buttons at the bottom, their titles below their images 16 apart:
// "Save to album" puts a picture of the poster into the photo library (Common::saveImage tells
// the result), "Share poster" hands the app's display name and that picture, in this order, to
// the share sheet presented on this page. The picture is the poster alone (with its card), at
// the screen's scale: neither the background nor the buttons. Each tap takes a new picture, so
// saving twice saves two.
//
// The opener sets `model` before the push (Common::showInviteShare); the page is built from it
// once, when it loads. Without a record the poster has no card and is still saved and shared.
#include "app/base/controller/BaseViewController.hpp"
#include "app/invite/model/InviterModel.hpp"

#include <memory>
#include <optional>

class InviteShareCodeView;
class UIButton;
class UIImage;
class UIImageView;

class InviteShareViewController : public BaseViewController {
public:
    std::optional<InviterModel> model;

    const std::shared_ptr<UIButton>& backButton() const { return backButton_; }
    const std::shared_ptr<UIImageView>& backgroudImageView() const { return backgroudImageView_; }
    const std::shared_ptr<UIImageView>& postImageView() const { return postImageView_; }
    const std::shared_ptr<InviteShareCodeView>& codeView() const { return codeView_; }
    const std::shared_ptr<UIButton>& saveButton() const { return saveButton_; }
    const std::shared_ptr<UIButton>& shareButton() const { return shareButton_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setupViews();
    std::shared_ptr<UIImage> posterImage() const;
    void save();
    void share();

    std::shared_ptr<UIButton> backButton_;
    std::shared_ptr<UIImageView> backgroudImageView_;
    std::shared_ptr<UIImageView> postImageView_;
    std::shared_ptr<InviteShareCodeView> codeView_;
    std::shared_ptr<UIButton> saveButton_;
    std::shared_ptr<UIButton> shareButton_;
};
