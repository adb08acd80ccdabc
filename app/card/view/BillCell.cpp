/*
 * Shows one bill as a table row and adapts the row to the bill's status. setupViews runs once and
 * fixes everything but the amount's vertical place; setModel then fills the views and moves that
 * one constraint, held in amountCenterY_. dequeue is the way in for a table: it takes a reusable
 * row and passes the bill on to setModel.
 */
#include "app/card/view/BillCell.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ConcurrentFormatterCache.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/TimeZone.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/lists/UITableView.hpp"

void BillCell::setupViews()
{
    BaseTableViewCell::setupViews();
    contentView()->setBackgroundColor(Color::lightBackground1());
    iconImageView_ = chain<UIImageView>().cornerRadius(6).bgColor(Color::background());
    // The title and the time give way to the amount.
    titleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(14)).huggingLess().compressionLess();
    timeLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto(12)).huggingLess().compressionLess();
    amountLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto_medium(14)).huggingMore();
    statusLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto(12));
    // Hidden until setModel meets a bill that did not succeed.
    statusLabel_->setHidden(true);
    appendSubviews(*contentView(), {iconImageView_, titleLabel_, timeLabel_, amountLabel_, statusLabel_});

    iconImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.size().equalTo(CGSize{34, 34});
        make.left().equalToSuperview().offset(24);
        make.centerY().equalToSuperview();
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(iconImageView_->snp().right()).offset(14);
        make.top().equalTo(iconImageView_->snp().top());
    });
    timeLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(titleLabel_->snp().left());
        make.bottom().equalTo(iconImageView_->snp().bottom());
    });
    // Both left limits are needed: title and time differ in width, and the amount has to clear
    // whichever reaches further right.
    amountLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-24);
        // Kept so that setModel can switch this constraint off when it sets another.
        amountCenterY_ = make.centerY().equalToSuperview().constraint();
        make.left().greaterThanOrEqualTo(titleLabel_->snp().right()).offset(12);
        make.left().greaterThanOrEqualTo(timeLabel_->snp().right()).offset(12);
    });
    statusLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(amountLabel_->snp().right());
        make.centerY().equalTo(timeLabel_->snp().centerY());
    });
}

std::shared_ptr<UITableViewCell> BillCell::dequeue(UITableView& tableView, const IndexPath& indexPath,
                                                   const WalletFundFlowModel* bill)
{
    auto cell = tableView.dequeueReusableCell(::cellID<BillCell>(), indexPath);
    // A cell of another type is returned untouched. The bill is copied into the row, so the
    // pointer need only be valid during this call.
    if (auto row = std::dynamic_pointer_cast<BillCell>(cell)) {
        row->setModel(bill ? std::optional(*bill) : std::nullopt);
    }
    return cell;
}

std::string BillCell::timeOfDay(const std::string& time)
{
    // The fixed locale and pattern keep the 24-hour form whatever the device's own settings are.
    // The time is divided by 1000 because Date takes seconds: "3600000" becomes 3600, shown as
    // "01:00" where the zone is UTC. Without a formatter the text is empty.
    const auto formatter = ConcurrentFormatterCache::shared().cachedFormatter("HH:mm", TimeZone::current(), "en_US");
    return formatter ? formatter->string(Date{doubleValue(time) / 1000}) : "";
}

void BillCell::setModel(const std::optional<WalletFundFlowModel>& model)
{
    // An empty model is stored as well, so model() then reads empty although the labels still show
    // the bill before.
    model_ = model;
    if (!model) {
        return;
    }
    setImageUrl(iconImageView_, model->icon);
    titleLabel_->setText(model->title);
    timeLabel_->setText(timeOfDay(model->time));
    amountLabel_->setText(addSymbol(model->symbol + model->amount));
    amountLabel_->setTextColor(isGreatThan(model->amount, "0") ? Color::systemGreen() : Color::text());

    const bool succeeded = model->u_status == CommonStatus::success;
    // The one vertical anchor of the amount moves; its edges stay as built.
    amountCenterY_->setActive(false);
    // makeConstraints adds to the constraints in place, so the old one had to be switched off
    // first; otherwise a row reused for a bill with another status would be tied to two centres at
    // once. The new constraint is kept for the next bill.
    amountLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        amountCenterY_ = make.centerY().equalTo(succeeded ? contentView()->snp().centerY() : titleLabel_->snp().centerY()).constraint();
    });
    // On success the label keeps its former text out of sight; the next bill that shows it
    // rewrites text and colour in the same call.
    statusLabel_->setHidden(succeeded);
    if (!succeeded) {
        statusLabel_->setText(statusText(model->u_status));
        statusLabel_->setTextColor(statusColor(model->u_status));
    }
}
