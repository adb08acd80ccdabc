#pragma once
// One item of the recent-payee strip, 64 × 64: a 38-point rounded picture at the top, centred,
// over a one-line caption (Roboto 14, centred, cut at the end within the cell's width).
// setIsAdd(true) shows the add item ("Add" under icon_wallet_add, a payee's photo still on its
// way dropped); setIsAdd(false) changes nothing. setModel(payee) shows the payee (its photo, or
// the default avatar while it loads and without one: setPersonPhoto, and its nickname);
// setModel(nullopt) changes nothing. A reused cell is
// always given one of the two looks again before it shows.
#include "app/base/cell/BaseCollectionViewCell.hpp"
#include "app/wallet/model/TransferModel.hpp"

#include <memory>
#include <optional>

class UIImageView;
class UILabel;

class WalletSendAgainCell : public BaseCollectionViewCell {
public:
    using BaseCollectionViewCell::BaseCollectionViewCell;

    CGSize itemSize() const override { return {64, 64}; }

    bool isAdd() const { return isAdd_; }
    void setIsAdd(bool isAdd);
    const std::optional<TransferModel>& model() const { return model_; }
    void setModel(const std::optional<TransferModel>& model);

    const std::shared_ptr<UIImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<UILabel>& textLabel() const { return textLabel_; }

protected:
    void setupViews() override;

private:
    bool isAdd_ = false;
    std::optional<TransferModel> model_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> textLabel_;
};
