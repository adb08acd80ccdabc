/*
 * Builds the card's photo and two text lines at initialization and refills them whenever a payee
 * is assigned. setTransfer stores the payee and updateViews reads it back from transfer_, so the
 * store has to come first. The photo anchors the layout: both labels take their left edge and
 * their vertical position from it.
 */
#include "app/wallet/PayeeInfoView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewPersonPhoto.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <string>

namespace {

// "nickname(userId)", the payee's first line.
std::string payeeTitle(const TransferModel& transfer)
{
    std::string title = transfer.nickname;
    title += "(";
    title += std::to_string(transfer.userId);
    title += ")";
    return title;
}

} // namespace

void PayeeInfoView::initialize()
{
    BaseView::initialize();
    setupViews();
}

void PayeeInfoView::setupViews()
{
    setBackgroundColor(Color::lightBackground());
    layer()->cornerRadius = 6;
    iconImageView_ = chain<UIImageView>().bgColor(Color::background()).cornerRadius(6);
    titleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(14)).numOfLines(1);
    subtitleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(14)).numOfLines(1);
    appendSubviews(*this, {iconImageView_, titleLabel_, subtitleLabel_});

    iconImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.size().equalTo(CGSize{42, 42});
        make.left().equalToSuperview().offset(24);
        make.centerY().equalToSuperview();
    });
    // The first line hangs from the photo's top and the second stands on its bottom, so two lines
    // of 18 points in 42 leave a gap of 6. Both texts start at 24 + 42 + 20 = 86 points from the
    // card's left edge.
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(iconImageView_->snp().right()).offset(20);
        make.right().equalToSuperview().offset(-24);
        make.height().equalTo(18);
        make.top().equalTo(iconImageView_);
    });
    subtitleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(titleLabel_);
        make.right().equalToSuperview().offset(-24);
        make.height().equalTo(18);
        make.bottom().equalTo(iconImageView_);
    });
}

void PayeeInfoView::setTransfer(const std::optional<TransferModel>& transfer)
{
    // Leaving before the store keeps transfer_ and the views in step: both still hold the earlier
    // payee.
    if (!transfer) {
        return;
    }
    transfer_ = transfer;
    updateViews();
}

void PayeeInfoView::updateViews()
{
    // Reads transfer_ without a test, because setTransfer, its caller, has just filled it.
    setPersonPhoto(iconImageView_, transfer_->profilePhoto);
    titleLabel_->setText(payeeTitle(*transfer_));
    subtitleLabel_->setText(transfer_->email);
}
