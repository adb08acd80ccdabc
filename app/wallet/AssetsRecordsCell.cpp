/*
 * Builds a record row on a shadowed card and fills it from one WalletFundFlowModel. setupViews()
 * creates the views and pairs the two columns line by line: the amount follows the title's centre
 * and the status follows the time's. setModel() then writes to those views, so it needs them in
 * place, and picks colours from the sign of the amount and from the record's status.
 */
#include "app/wallet/AssetsRecordsCell.hpp"

#include "app/card/model/CommonStatus.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ConcurrentFormatterCache.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/WalletShadow.hpp"
#include "platform/foundation/TimeZone.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

ShadowContentConfig AssetsRecordsCell::contentConfig() const
{
    const auto shadow = walletPanelShadow();
    // The 16 kept free at the bottom leaves a card 64 high in the 80 of the row and separates it
    // from the next card.
    return {.backgroundColor = UIColor::white(),
            .cornerRadius = 6,
            .shadowConfig = {.color = shadow.color, .radius = shadow.radius, .offset = shadow.offset, .opacity = shadow.opacity},
            .edge = {0, 24, 16, 24}};
}

void AssetsRecordsCell::setupViews()
{
    BaseShadowTableViewCell::setupViews();
    contentView()->setBackgroundColor(Color::lightBackground1());
    iconImageView_ = chain<UIImageView>().bgColor(Color::lightBackground1()).cornerRadius(6);
    iconImageView_->contentMode = UIViewContentMode::scaleAspectFit;
    titleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(14)).compressionLess();
    timeLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto(12)).compressionLess();
    amountLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto_medium(14)).compressionMore();
    amountLabel_->setTextAlignment(NSTextAlignment::right);
    statusLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto(12)).compressionMore();
    statusLabel_->setTextAlignment(NSTextAlignment::right);
    // All five join the card before any constraint is made, because the constraints below tie them
    // to one another and to the card.
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{iconImageView_, titleLabel_, timeLabel_, amountLabel_,
                                                                 statusLabel_}) {
        add(view);
    }

    iconImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.size().equalTo(CGSize{32, 32});
        make.left().equalToSuperview().offset(16);
        make.centerY().equalToSuperview();
    });
    // Title and time stack from the top of the card: 14 down, 18 high and a gap of 2, so the time
    // starts at 34.
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(iconImageView_->snp().right()).offset(12);
        make.top().equalToSuperview().offset(14);
        make.height().equalTo(18);
    });
    timeLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(titleLabel_->snp().left());
        make.top().equalTo(titleLabel_->snp().bottom()).offset(2);
    });
    amountLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-16);
        // A minimum gap, not a fixed one: a short title leaves free space in between, a long one
        // is stopped 16 before the amount.
        make.left().greaterThanOrEqualTo(titleLabel_->snp().right()).offset(16);
        make.centerY().equalTo(titleLabel_);
    });
    statusLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(amountLabel_->snp().right());
        make.left().greaterThanOrEqualTo(timeLabel_->snp().right()).offset(16);
        make.centerY().equalTo(timeLabel_);
    });
}

std::string AssetsRecordsCell::recordTime(const std::string& time)
{
    const auto formatter = ConcurrentFormatterCache::shared().cachedFormatter("MM-dd HH:mm", TimeZone::current(), "en_US");
    // Milliseconds become seconds: "1700000000000" gives 1700000000, shown as "11-14 22:13" where
    // the time zone is UTC. Without a formatter the text is empty.
    return formatter ? formatter->string(Date{doubleValue(time) / 1000}) : "";
}

void AssetsRecordsCell::setModel(const std::optional<WalletFundFlowModel>& model)
{
    model_ = model;
    if (!model) {
        return;
    }
    setImageUrl(iconImageView_, model->icon);
    titleLabel_->setText(model->title);
    timeLabel_->setText(recordTime(model->time));
    // Zero is not above zero, so an amount of "0" is drawn red like a negative one.
    amountLabel_->setTextColor(isGreatThan(model->amount, "0") ? Color::systemGreen() : Color::systemRed());
    amountLabel_->setText(addSymbol(model->symbol + model->amount));
    // Both branches set the text and the colour, since a reused row may still carry those of
    // another record's status.
    if (model->u_status == CommonStatus::success) {
        statusLabel_->setText(RS::remain_Amount(model->amountRemain));
        statusLabel_->setTextColor(Color::subText());
    } else {
        statusLabel_->setText(statusText(model->u_status));
        statusLabel_->setTextColor(statusColor(model->u_status));
    }
}
