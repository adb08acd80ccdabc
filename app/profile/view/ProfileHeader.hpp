#pragma once
// The dark band at the top of the profile tab (0x061131, screenWidth × statusBarHeight + 251):
// the user's photo in an 80-point circle, the nickname (white, Roboto 18) under it, the line
// "ID <id>" with the copy icon on a translucent pill 40 wider than the line, the settings button
// at the top right, and a white strip with rounded top corners along the bottom. Made once with
// no arguments; it reads the user record at creation, at every NotificationKeys::userInfo post
// and at every ServerReach::changedNotification. Without a record it shows no nickname, no id
// line and the default avatar, and while the server cannot be reached (ServerReach.hpp) a
// white line under the avatar says so. The avatar is the user's photo, or the default avatar
// while it loads and when the record has none (setPersonPhoto).
//
// Taps:
//  - the id line copies the user's id alone ("1024") with the pasteboard's toast;
//  - the nickname pushes the nickname editor; the editor's user-record post redraws the header;
//  - the settings button pushes the settings screen on the screen on display;
//  - the avatar opens the photo picker for one picture and shows the picked one at once. The
//    picture is uploaded ("PROFILE_PHOTO", the indicator on the screen on display), and only an
//    upload that gives an address sends the user update carrying "profilePhoto" alone. A success
//    stores the address in the user record (even after the header has gone), which redraws the
//    header and the tab. A failed upload, a refused update or no answer put back what the stored
//    record says: its photo, or the default avatar when it has none.
#include "app/base/view/BaseView.hpp"

#include <memory>

class ImageTextView;
class UIButton;
class UIImage;
class UIImageView;
class UILabel;

class ProfileHeader : public BaseView {
public:
    using BaseView::BaseView;

    const std::shared_ptr<UIImageView>& avatarImageView() const { return avatarImageView_; }

protected:
    void initialize() override;

private:
    void handleDatas();
    void setupViews();
    void layout();
    void avatarTapped();
    void nicknameTapped();
    void idTapped();
    void settingTapped();

    std::shared_ptr<UIImageView> avatarImageView_;
    std::shared_ptr<UILabel> nickNameLabel_;
    std::shared_ptr<UIView> idViewContainer_;
    std::shared_ptr<ImageTextView> idView_;
    std::shared_ptr<UILabel> noticeLabel_;
    std::shared_ptr<UIButton> settingButton_;
    std::shared_ptr<UIView> shapeView_;
};

// Shows the stored user's photo in the view, or the default avatar when the record holds no
// address.
void showStoredProfilePhoto(const std::shared_ptr<UIImageView>& avatar);
// Uploads the picture as the user's profile photo and stores its address (see ProfileHeader);
// on any failure `avatar`, when it is still there, shows the stored photo again.
void changeProfilePhoto(const std::shared_ptr<UIImage>& image, const std::weak_ptr<UIImageView>& avatar);
