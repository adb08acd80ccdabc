/*
 * Builds the poster's card from an invitation record: the code and a subtitle on the left, the
 * link as a QR image on the right. The constructor fixes the frame and stores the record, and
 * initialize() builds the content from it.
 */
#include "app/invite/share/InviteShareCodeView.hpp"

#include "app/base/view/TitleValueLabelView.hpp"
#include "app/extensions/BundleVersion.hpp"
#include "app/extensions/CommonImage.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

std::string inviteShareAppName()
{
    return appName(*Bundle::main()).value_or("ZIMBROOK");
}

// On a screen 375 wide the frame is 327 by 327 / 2.616 = 125. initialize() reads model_, so it has
// to run after construction; called from the base's constructor it would not reach this class's
// override.
InviteShareCodeView::InviteShareCodeView(InviterModel model)
    : BaseView(CGRect{0, 0, screenWidth() - 48, (screenWidth() - 48) / 2.616}), model_(std::move(model))
{
}

void InviteShareCodeView::initialize()
{
    BaseView::initialize();
    // Without a record both views stay null, and so do the results of their accessors.
    if (!model_) {
        return;
    }
    codeImageView_ = make<UIImageView>(Common::qrcode(model_->inviteAddress));
    titleView_ = make<TitleValueLabelView>(model_->inviteCode, RS::invite_Share_Subtitle(inviteShareAppName()),
                                           TitleValueLabelViewOptions{.spacing = 6,
                                                                      .sideMargin = 0,
                                                                      .topTextColor = UIColor::white(),
                                                                      .bottomTextColor = UIColor::white(),
                                                                      .topFont = UIFontExt::roboto_medium(24),
                                                                      .bottomFont = UIFontExt::roboto(14),
                                                                      .topAlign = NSTextAlignment::left,
                                                                      .bottomAlign = NSTextAlignment::left});
    titleView_->bottomLabel()->setNumberOfLines(0);
    appendSubviews(*this, {codeImageView_, titleView_});

    codeImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.size().equalTo(CGSize{54, 54});
        make.right().equalToSuperview().offset(-24);
        make.centerY().equalToSuperview();
    });
    // Pinned between the card's left margin and the QR image, which gives the subtitle a width to
    // wrap in: on a screen 375 wide, 327 − 24 − 16 − 54 − 24 = 209 points.
    titleView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalToSuperview();
        make.left().equalToSuperview().offset(24);
        make.right().equalTo(codeImageView_->snp().left()).offset(-16);
    });
}
