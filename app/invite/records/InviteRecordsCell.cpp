/*
 * Lays out one invitee row and fills it from a record. setupViews creates the views and their
 * constraints; setModel then changes only the photo and the texts, so it needs setupViews to have
 * run. The right-hand label serves two purposes, reward or status, chosen anew for each record.
 */
#include "app/invite/records/InviteRecordsCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonUtilities.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewPersonPhoto.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void InviteRecordsCell::setupViews()
{
    BaseTableViewCell::setupViews();
    contentView()->setBackgroundColor(Color::lightBackground1());
    container_ = chain<UIView>().bgColor(Color::background()).cornerRadius(6).asChildOf(*contentView());
    iconImageView_ = make<UIImageView>();
    // The compression settings decide which label yields in a narrow row: name and date shrink,
    // the amount keeps its width.
    nameLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(14)).compressionLess();
    timeLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto(12)).compressionLess();
    amountLabel_ = chain<UILabel>().font(UIFontExt::roboto_medium(14)).compressionMore();
    appendSubviews(*container_, {iconImageView_, nameLabel_, timeLabel_, amountLabel_});

    container_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(20);
        make.right().equalToSuperview().offset(-20);
        // The gap above the card separates the rows, so the card is 80 − 16 = 64 high. The two
        // text lines fill 14 + 18 + 2 + 16 = 50 of it, leaving 14 below as above.
        make.top().equalToSuperview().offset(16);
        make.bottom().equalToSuperview();
    });
    iconImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(16);
        make.centerY().equalToSuperview();
        make.size().equalTo(CGSize{20, 20});
    });
    nameLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(iconImageView_->snp().right()).offset(16);
        make.top().equalToSuperview().offset(14);
        make.height().equalTo(18);
        make.right().lessThanOrEqualToSuperview().offset(-64);
    });
    timeLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(nameLabel_->snp().left());
        make.top().equalTo(nameLabel_->snp().bottom()).offset(2);
        make.height().equalTo(16);
        make.right().lessThanOrEqualToSuperview().offset(-64);
    });
    amountLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-16);
        make.centerY().equalToSuperview();
        // Two inequalities, so the 16-point gap holds against whichever of name and date reaches
        // further right.
        make.left().greaterThanOrEqualTo(nameLabel_->snp().right()).offset(16);
        make.left().greaterThanOrEqualTo(timeLabel_->snp().right()).offset(16);
    });
}

void InviteRecordsCell::setModel(const std::optional<InviteRecordsModel>& model)
{
    // Without a record the row keeps what it showed before.
    if (!model) {
        return;
    }
    model_ = model;
    setPersonPhoto(iconImageView_, model->avatar);
    nameLabel_->setText(model->name);
    // Milliseconds become seconds: "86400000" gives 86400, one day after the start of 1970.
    timeLabel_->setText(Common::dateFormatter("yyyy-MM-dd").string(Date{doubleValue(model->time) / 1000}));
    // Only an empty profit shows the status; "0" counts as a reward and is shown as an amount. An
    // empty profit with status none leaves the label blank.
    amountLabel_->setText(model->profit.empty() ? desc(model->u_complete_status) : addSymbol(currency(model->profit)));
}
