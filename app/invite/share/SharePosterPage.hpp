#pragma once
// The views of a share-poster page, which the invite poster and the free-card poster share: a
// full-screen background, a back button of its own (the navigation bar is hidden), the poster
// with the invitation card (InviteShareCodeView.hpp) along its bottom edge, and two buttons at
// the bottom.
//
//     views_ = buildSharePosterPage(*this, RI::icon_invite_poster(), model);   // in viewDidLoad
//     arrangeSharePosterButtons(views_);                                       // in viewDidLayoutSubviews
//
// At a width of 375 the poster is 327 × 470 at (24, statusBarHeight() + 68) and the card 327 × 125
// at its foot; the buttons are (screenWidth − 72) / 2 × 80, 24 from the sides and 24 apart,
// 30 + bottomSafeAreaHeight() above the bottom, with no background (on a short screen they cover
// the poster's lower part). Without a record the poster has no card.
//
// The back button pops the page; "Save to album" puts a picture of the poster into the photo
// library (Common::saveImage tells the result); "Share poster" hands the app's display name
// (inviteShareAppName()) and that picture, in this order, to the share sheet presented on the
// page. The picture is the poster alone with its card, at the screen's scale, taken anew at each
// tap. The buttons hold the page weakly: once it has gone they do nothing.
#include "app/invite/model/InviterModel.hpp"

#include <memory>
#include <optional>

class InviteShareCodeView;
class UIButton;
class UIImage;
class UIImageView;
class UIViewController;

struct SharePosterViews {
    std::shared_ptr<UIButton> backButton;
    std::shared_ptr<UIImageView> backgroudImageView;
    std::shared_ptr<UIImageView> postImageView;
    std::shared_ptr<InviteShareCodeView> codeView;
    std::shared_ptr<UIButton> saveButton;
    std::shared_ptr<UIButton> shareButton;
};

// Builds the page on `page`'s view, with `poster` as the poster's picture.
SharePosterViews buildSharePosterPage(UIViewController& page, std::shared_ptr<UIImage> poster,
                                      const std::optional<InviterModel>& model);

// Puts each button's title below its image, 16 apart; once the buttons have their size.
void arrangeSharePosterButtons(const SharePosterViews& views);
