#pragma once
// The recent-payee strip at the bottom of the wallet tab: the title "Send Again" (24 in from the
// left, at the top) over a sideways-scrolling row, 24 below it, of 64 × 64 items 16 apart, the
// first 16 in from the left: item 0 is the add item, item i shows datas()[i - 1]. Its height is
// the title's + 24 + 64; the owner gives it its width. Every setDatas reloads every item (an
// empty list leaves the add item alone). Choosing the add item opens the transfer's payee step
// (walletOpeners().transfer); choosing a payee opens the transfer confirmation for that payee
// (walletOpeners().transferConfirm), with no amount or currency. It sends no request.
//
//     sendAgainView_ = make<WalletSendAgainView>();
//     sendAgainView_->setDatas(payees);
#include "app/base/view/BaseView.hpp"
#include "app/wallet/model/TransferModel.hpp"
#include "platform/ui/lists/UICollectionViewDelegate.hpp"

#include <memory>
#include <vector>

class UICollectionView;
class UILabel;

class WalletSendAgainView : public BaseView, public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    WalletSendAgainView() : BaseView(CGRect{}), working_(true) {}
    // A bare view: nothing built.
    explicit WalletSendAgainView(CGRect frame) : BaseView(frame) {}

    const std::vector<TransferModel>& datas() const { return datas_; }
    void setDatas(std::vector<TransferModel> datas);

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UICollectionView>& collection() const { return collection_; }

    // ---- the collection's data source and delegate ----
    int numberOfItemsInSection(UICollectionView& collectionView, int section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAt(UICollectionView& collectionView, const IndexPath& indexPath) override;

protected:
    void initialize() override;

private:
    void setupViews();

    bool working_ = false;
    std::vector<TransferModel> datas_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UICollectionView> collection_;
};
