#pragma once
// The card-type picker of the card-product pages: a sideways strip of CardSelectCell, one per
// product in `cards` order, touching each other, on Color::lightBackground1(); made with no
// arguments at (screenWidth - 32 x widthScale()) x (91 x widthScale()) (343 x 91 at 375 points: four cells
// and 3 points of a fifth). The cell of selectIndex (0 at first) is marked from the first display
// on, with no report.
//
// A tap on another cell makes it selectIndex, reloads the strip and reports its product once
// through cardSelectBlock; a tap on the marked cell does nothing. setCards reloads and keeps
// selectIndex, so a shorter list may leave no cell marked until the next tap. The strip never
// scrolls to the marked cell. It sends no request.
//
// make<CardsSelectView>(frame) builds nothing.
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
    explicit CardsSelectView(CGRect frame) : BaseView(frame) {}

    const std::vector<CardTypeModel>& cards() const { return cards_; }
    void setCards(std::vector<CardTypeModel> cards);
    std::function<void(const CardTypeModel&)> cardSelectBlock;
    int selectIndex = 0;
    // The strip, for tests.
    const std::shared_ptr<UICollectionView>& collection() const { return collection_; }

    int numberOfItemsInSection(UICollectionView& collectionView, int section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAt(UICollectionView& collectionView, const IndexPath& indexPath) override;

protected:
    void initialize() override;

private:
    void setupViews();

    bool builds_ = false; // made with the picker's own frame
    std::vector<CardTypeModel> cards_;
    std::shared_ptr<UICollectionView> collection_;
};
