#pragma once
// The row of one fund-flow record of a wallet asset, 80 high: a white card (inset 24 at the
// sides, 16 below) with the record's icon (32 x 32), its title over its time ("MM-dd HH:mm",
// Gregorian, en_US, the device's time zone; a time that is no number reads as 0), and on the
// right the signed amount over the status line. The amount is symbol then amount through
// addSymbol ("+$15", "$-15", "US-$15"), green only above zero, else red. The status line of a
// completed record (any status but "PENDING" and "FAILURE") is "Remain:" with amountRemain as
// sent, in grey; a pending or failed one shows statusText in statusColor. Where a long title
// or time meets the right column, they give way and the amount and status keep their width.
// Each record rewrites every text and colour; setting none keeps the row as it was.
#include "app/base/cell/BaseShadowTableViewCell.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"

#include <memory>
#include <optional>
#include <string>

class UIImageView;
class UILabel;

class AssetsRecordsCell : public BaseShadowTableViewCell {
public:
    using BaseShadowTableViewCell::BaseShadowTableViewCell;

    CGFloat rowHeight() const override { return 80; }
    ShadowContentConfig contentConfig() const override;

    const std::optional<WalletFundFlowModel>& model() const { return model_; }
    void setModel(const std::optional<WalletFundFlowModel>& model);

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<UILabel>& amountLabel() const { return amountLabel_; }
    const std::shared_ptr<UILabel>& statusLabel() const { return statusLabel_; }

    // The row's time text for a record's `time` (milliseconds since 1970 as text).
    static std::string recordTime(const std::string& time);

protected:
    void setupViews() override;

private:
    std::optional<WalletFundFlowModel> model_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> timeLabel_;
    std::shared_ptr<UILabel> amountLabel_;
    std::shared_ptr<UILabel> statusLabel_;
};
