#pragma once
// One exchange record, 68 high: "<fromAmount> <fromCurrency> converted to <toAmount>
// <toCurrency>" (the texts as sent) over the time ("yyyy-MM-dd HH:mm" in the device's zone; an
// empty or non-numeric createTime reads as 0), and "Completed" in green at the right for every
// record (a record has no status). Assigning nothing keeps what the row shows.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/wallet/model/ExchangeRecordsModel.hpp"

#include <memory>
#include <optional>

class UILabel;

class ExchangeDetailCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 68; }

    const std::optional<ExchangeRecordsModel>& model() const { return model_; }
    void setModel(const std::optional<ExchangeRecordsModel>& model);

protected:
    void setupViews() override;

private:
    std::optional<ExchangeRecordsModel> model_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> timeLabel_;
    std::shared_ptr<UILabel> statusLabel_;
};
