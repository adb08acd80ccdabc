#pragma once
// The card-type picker at the bottom of the card-product pages: a sideways strip of products,
// one CardSelectCell each, touching, on Color::lightBackground1(). Made with make<CardsSelectView>()
// it is screenWidth - 32 × widthScale wide and 91 × widthScale high at the origin; the pages lay
// it out with exactly that size. Cell `selectIndex` (0 at first) is marked. A tap on another cell
// marks it, reloads the strip and then hands its product to cardSelectBlock; a tap on the marked
// cell does nothing. Every assignment of cards reloads the strip. The strip never scrolls by
// itself.
#include "app/base/view/BaseView.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "platform/ui/lists/UICollectionViewDelegate.hpp"

#include <functional>
#include <memory>
#include <vector>

class UICollectionView;

class CardsSelectView : public BaseView, public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    CardsSelectView();
    // The platform's creation: no strip is built.
    explicit CardsSelectView(CGRect frame) : BaseView(frame) {}

    std::function<void(const CardTypeModel&)> cardSelectBlock;

    const std::vector<CardTypeModel>& cards() const { return cards_; }
    void setCards(std::vector<CardTypeModel> cards);
    int selectIndex() const { return selectIndex_; }
    const std::shared_ptr<UICollectionView>& collection() const { return collection_; }

    // ---- the strip's data source and delegate ----
    int numberOfItemsInSection(UICollectionView& collectionView, int section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAt(UICollectionView& collectionView, const IndexPath& indexPath) override;

protected:
    void initialize() override;

private:
    void setupViews();

    bool working_ = false;
    std::vector<CardTypeModel> cards_;
    int selectIndex_ = 0;
    std::shared_ptr<UICollectionView> collection_;
};
