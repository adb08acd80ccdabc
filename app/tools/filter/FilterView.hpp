#pragma once
// A horizontally scrolling row of single-choice chips (the fund-flow records' type filter). A
// tap selects the tapped chip (also the one already selected), centres it and hands a copy of
// it, flag set, to selectBlock. The caller's models are never changed; before the first tap the
// chips are drawn as passed. The first chip starts 24 points in, the last ends 24 from the end.
//
//     filter_ = make<FilterView>(std::vector<FilterModel>{{RS::all(), "ALL", true}, {RS::topup(), "TOPUP"}});
//     filter_->selectBlock = [weak = weakOf(this)](const FilterModel& chip) { ... chip.id ... };
#include "app/base/view/BaseView.hpp"
#include "app/tools/filter/FilterModel.hpp"
#include "platform/ui/lists/UICollectionViewDelegate.hpp"

#include <functional>
#include <memory>
#include <vector>

class UICollectionView;

class FilterView : public BaseView, public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    explicit FilterView(std::vector<FilterModel> datas) : BaseView(CGRect{}), datas_(std::move(datas)), working_(true) {}
    // A bare view: nothing built.
    explicit FilterView(CGRect frame) : BaseView(frame) {}

    std::function<void(const FilterModel&)> selectBlock;

    const std::shared_ptr<UICollectionView>& collection() const { return collection_; }
    // The chips with their flags as drawn now.
    const std::vector<FilterModel>& datas() const { return datas_; }

    // ---- the collection's data source and delegate ----
    int numberOfItemsInSection(UICollectionView& collectionView, int section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collectionView, const IndexPath& indexPath) override;
    CGSize sizeForItemAt(UICollectionView& collectionView, UICollectionViewLayout& layout, const IndexPath& indexPath) override;
    void didSelectItemAt(UICollectionView& collectionView, const IndexPath& indexPath) override;

protected:
    void initialize() override;

private:
    void setupViews();

    std::vector<FilterModel> datas_;
    bool working_ = false;
    std::shared_ptr<UICollectionView> collection_;
};
