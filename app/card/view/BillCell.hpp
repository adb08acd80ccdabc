#pragma once
// The row of one card bill, 55 high on Color::lightBackground1(): the bill's icon (34 x 34,
// rounded, 24 from the left), its title over the time of day ("HH:mm", 24-hour, en_US, in the
// device's time zone; a time that is no number reads as 0, midnight UTC of 1 January 1970), and
// 24 from the right the signed amount (symbol then amount through addSymbol: "+$12.50",
// "$-3.00", "+$0.00"), green only above zero. The amount keeps at least 12 clear of the title
// and the time, and hugs its text while they give way.
//
// A successful bill (any status but "PENDING" and "FAILURE") shows the amount centred in the row
// and no status; any other shows the amount on the title's line and the status (statusText,
// statusColor) on the time's line. Each bill rewrites every text, colour and the amount's
// anchor, so a reused row keeps nothing of the bill before; setting nothing keeps the row as it
// was.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"

#include <memory>
#include <optional>
#include <string>

class LayoutConstraint;
class UIImageView;
class UILabel;
class UITableView;
struct IndexPath;

class BillCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 55; }

    const std::optional<WalletFundFlowModel>& model() const { return model_; }
    void setModel(const std::optional<WalletFundFlowModel>& model);

    // A row of the table's registered BillCells showing the bill (nullptr keeps what it showed).
    static std::shared_ptr<UITableViewCell> dequeue(UITableView& tableView, const IndexPath& indexPath,
                                                    const WalletFundFlowModel* bill);
    // The time of day a bill's `time` (milliseconds since 1970 as text) reads as on this device.
    static std::string timeOfDay(const std::string& time);

protected:
    void setupViews() override;

private:
    std::optional<WalletFundFlowModel> model_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> timeLabel_;
    std::shared_ptr<UILabel> amountLabel_;
    std::shared_ptr<UILabel> statusLabel_;
    std::shared_ptr<LayoutConstraint> amountCenterY_;
};
