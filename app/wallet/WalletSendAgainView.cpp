/*
 * Lays a title over a sideways collection and acts as that collection's data source and delegate,
 * all from the one list datas_. Position 0 is reserved for the add item, so the count, the cell
 * lookup and the tap handler share a shift of one and must change together. setDatas stores the
 * new list before it reloads, because the reload makes the collection ask for counts and cells
 * again.
 */
#include "app/wallet/WalletSendAgainView.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "app/wallet/WalletSendAgainCell.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"

#include <cstddef>

void WalletSendAgainView::initialize()
{
    BaseView::initialize();
    // Only the default constructor sets working_. A view made with a frame stops here, so its
    // label and collection stay null and setDatas just keeps the list.
    if (working_) {
        setupViews();
    }
}

void WalletSendAgainView::setupViews()
{
    setBackgroundColor(Color::lightBackground1());
    titleLabel_ = chain<UILabel>().text(RS::send_Again()).textColor(Color::text()).font(UIFontExt::roboto(16));
    auto layout = make<UICollectionViewFlowLayout>();
    layout->itemSize = itemSize<WalletSendAgainCell>();
    // In a horizontal flow layout the line spacing is the gap between neighbouring columns, which
    // here means between items.
    layout->minimumLineSpacing = 16;
    layout->scrollDirection = UICollectionViewScrollDirection::horizontal;
    collection_ = make<UICollectionView>(CGRect{}, layout);
    collection_->setBackgroundColor(Color::lightBackground1());
    collection_->setDelegate(std::static_pointer_cast<UICollectionViewDelegateFlowLayout>(sharedOf(this)));
    collection_->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(sharedOf(this)));
    register_(*collection_, AnyClass::of<WalletSendAgainCell>());
    collection_->setContentInset({.top = 0, .left = 16, .bottom = 0, .right = 16});
    collection_->showsHorizontalScrollIndicator = false;
    appendSubviews(*this, {titleLabel_, collection_});
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.top().equalToSuperview();
    });
    collection_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        // Exactly one item high, so the flow layout has room for a single row.
        make.height().equalTo(itemSize<WalletSendAgainCell>().height);
        make.top().equalTo(titleLabel_->snp().bottom()).offset(24);
        // Closes the vertical chain from the title's top, which lets the view take its height from
        // its contents.
        make.bottom().equalToSuperview();
    });
}

void WalletSendAgainView::setDatas(std::vector<TransferModel> datas)
{
    datas_ = std::move(datas);
    if (collection_) {
        collection_->reloadData();
    }
}

int WalletSendAgainView::numberOfItemsInSection(UICollectionView& /*collectionView*/, int /*section*/)
{
    // The extra one is the add item: three payees give four items, an empty list gives one.
    return static_cast<int>(datas_.size()) + 1;
}

std::shared_ptr<UICollectionViewCell> WalletSendAgainView::cellForItemAt(UICollectionView& collectionView,
                                                                         const IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell(cellID<WalletSendAgainCell>(), indexPath);
    if (auto item = std::dynamic_pointer_cast<WalletSendAgainCell>(cell)) {
        if (indexPath.item() == 0) {
            item->setIsAdd(true);
        } else {
            item->setIsAdd(false);
            // Item 3 reads datas_[2]; at() throws rather than reading past the end should the
            // count and the list ever disagree.
            item->setModel(datas_.at(static_cast<std::size_t>(indexPath.item() - 1)));
        }
    }
    return cell;
}

void WalletSendAgainView::didSelectItemAt(UICollectionView& /*collectionView*/, const IndexPath& indexPath)
{
    const auto item = static_cast<std::size_t>(indexPath.item());
    if (item == 0) {
        openEntry(walletOpeners().transfer);
    } else if (item <= datas_.size()) {
        openEntry(walletOpeners().transferConfirm, datas_[item - 1]);
    }
}
