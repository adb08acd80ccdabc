/*
 * Draws one past exchange as a title line above a time line with a fixed status text. The labels
 * are built once in setupViews(), and setModel() afterwards rewrites only the title and the time,
 * so a reused row needs no rebuilding.
 */
#include "app/wallet/ExchangeDetailCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonUtilities.hpp"
#include "app/extensions/IntColor.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void ExchangeDetailCell::setupViews()
{
    BaseTableViewCell::setupViews();
    titleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(14));
    timeLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto(12));
    // Set here once, since the status text does not depend on the record.
    statusLabel_ = chain<UILabel>().text(RS::completed()).textColor(asUIColor(0x27B683)).font(UIFontExt::roboto(12));
    appendSubviews(*contentView(), {titleLabel_, timeLabel_, statusLabel_});

    // In the 68-high row the title spans 12 to 30 and the time 35 to 51, which leaves 17 below.
    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalToSuperview().offset(12);
        make.height().equalTo(18);
    });
    timeLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(titleLabel_->snp().left());
        make.top().equalTo(titleLabel_->snp().bottom()).offset(5);
        make.height().equalTo(16);
    });
    statusLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-24);
        make.centerY().equalTo(timeLabel_);
    });
}

void ExchangeDetailCell::setModel(const std::optional<ExchangeRecordsModel>& model)
{
    if (!model) {
        return;
    }
    model_ = model;
    titleLabel_->setText(RS::converted_To(model->fromAmount + " " + model->fromCurrency,
                                          model->toAmount + " " + model->toCurrency));
    // createTime arrives as text in milliseconds, while Date takes seconds: "1700000000000"
    // becomes 1700000000. Without the division the date would land far in the future.
    timeLabel_->setText(Common::dateFormatter("yyyy-MM-dd HH:mm").string(Date{doubleValue(model->createTime) / 1000}));
}
