/*
 * Draws a rounded box with a product's picture, name and issuing fee. The product is held just
 * long enough for initialize() to run setupViews(), which copies the texts into labels and starts
 * loading the picture, and is then released.
 */
#include "app/card/apply/AddCardView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void AddCardView::initialize()
{
    BaseView::initialize();
    // setupViews() reads cardType_ without checking it, so this test must stay in front of the
    // call; the frame constructor leaves it empty.
    if (cardType_) {
        setupViews();
        cardType_.reset();
    }
}

void AddCardView::setupViews()
{
    setBackgroundColor(Color::background());
    layer()->cornerRadius = 6;
    layer()->masksToBounds = true;

    auto picture = chain<UIImageView>().asChildOf(*this);
    std::shared_ptr<UIImageView> pictureView = picture;
    pictureView->contentMode = UIViewContentMode::scaleAspectFit;
    // The style is optional in the product, so it is tested before its icon address is read; the
    // picture view is created either way and keeps its place.
    if (cardType_->u_styleConfig) {
        setImageUrl(pictureView, cardType_->u_styleConfig->miniIcon);
    }
    std::shared_ptr<UILabel> nameLabel = chain<UILabel>()
                                             .text(cardType_->name)
                                             .textColor(Color::text())
                                             .font(UIFontExt::roboto_medium(16))
                                             .asChildOf(*this);
    std::shared_ptr<UILabel> feeLabel = chain<UILabel>()
                                            .text(RS::issuing_Fee() + ": " + currency(cardType_->feeIssuing))
                                            .textColor(Color::subText())
                                            .font(UIFontExt::roboto_medium(14))
                                            .asChildOf(*this);

    pictureView->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.centerY().equalToSuperview();
        make.width().height().equalTo(50);
    });
    nameLabel->snp().makeConstraints([&](ConstraintMaker& make) {
        // The texts start at 24 + 50 + 20 = 94 from the left; in a 342 wide box that leaves 342 -
        // 94 - 24 = 224 for them.
        make.left().equalTo(pictureView->snp().right()).offset(20);
        make.right().equalToSuperview().offset(-24);
        make.top().equalToSuperview().offset(22);
        make.height().equalTo(20);
    });
    feeLabel->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(nameLabel);
        // The fee line runs from 22 + 20 + 6 = 48 to 66, so a box 88 high has 22 free both above
        // and below the texts.
        make.top().equalTo(nameLabel->snp().bottom()).offset(6);
        make.height().equalTo(18);
    });
}
