#pragma once
// A scroll view of items placed by a layout (a flow layout for this app), with cells made only
// for the items in sight and reused as items come and go.
//
//     auto layout = make<UICollectionViewFlowLayout>();
//     auto collection = make<UICollectionView>(CGRect{}, layout);
//     collection->registerClass(AnyClass::of<FilterCell>(), AnyClass::of<FilterCell>().name());
//     collection->setDataSource(sharedOf(this));   // UICollectionViewDelegate.hpp; held weakly
//     collection->setDelegate(sharedOf(this));
//
// Reloading, reuse and selection work as in a table (UITableView.hpp): reloadData() forgets the
// cells in sight and the selection and asks again at the next layout pass (or at once through
// cellForItem...); a cell leaving sight waits for reuse; dequeueReusableCell prefers the cell
// that last showed the same item and needs a registered class (else logged, then abort). A tap
// on a cell selects its item and calls didSelectItemAt, also for the item already selected; a
// cell coming into sight for the selected item gets setSelected(true).
// selectItem(_, animated, scrollPosition) selects without delegate calls and scrolls the item
// to the given place, within the content's rest range. Supplementary views may be registered;
// none are shown.
#include "platform/foundation/AnyClass.hpp"
#include "platform/ui/lists/IndexPath.hpp"
#include "platform/ui/lists/UICollectionViewDelegate.hpp"
#include "platform/ui/lists/UIScrollView.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class ReusableViews;
class UICollectionViewCell;
class UICollectionViewLayout;
template <class Cell>
class VisibleCells;

enum class UICollectionViewScrollPosition {
    none,
    top,
    centeredVertically,
    bottom,
    left,
    centeredHorizontally,
    right,
};

class UICollectionView : public UIScrollView {
public:
    // The platform's section-header and section-footer kinds.
    static const std::string elementKindSectionHeader;
    static const std::string elementKindSectionFooter;

    UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout);
    ~UICollectionView() override;

    const std::shared_ptr<UICollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(const std::shared_ptr<UICollectionViewLayout>& layout);

    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource);
    std::shared_ptr<UICollectionViewDelegate> collectionDelegate() const { return collectionDelegate_.lock(); }
    // The delegate as the flow layout's, or nullptr.
    std::shared_ptr<UICollectionViewDelegateFlowLayout> flowDelegate() const { return flowDelegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) override;

    void registerClass(AnyClass cellClass, const std::string& forCellWithReuseIdentifier);
    void registerSupplementaryClass(AnyClass viewClass, const std::string& forSupplementaryViewOfKind,
                                    const std::string& withReuseIdentifier);
    bool isSupplementaryRegistered(const std::string& kind, const std::string& identifier) const;
    std::shared_ptr<UICollectionViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);

    void reloadData();

    // What the collection view shows (brought up to date first).
    int numberOfSections();
    int numberOfItems(int inSection);
    std::shared_ptr<UICollectionViewCell> cellForItem(const IndexPath& indexPath);
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForCell(const UICollectionViewCell& cell) const;
    std::optional<CGRect> frameForItem(const IndexPath& indexPath);

    bool allowsSelection = true;
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    void selectItem(const std::optional<IndexPath>& indexPath, bool animated,
                    UICollectionViewScrollPosition scrollPosition);
    void deselectItem(const IndexPath& indexPath, bool animated);
    void scrollToItem(const IndexPath& indexPath, UICollectionViewScrollPosition scrollPosition, bool animated);

    void layoutSubviews() override;

    // From the layout: prepare again at the next pass.
    void layoutWasInvalidated();
    // From the cells (UICollectionViewCell.cpp): a tap that selects the cell's item.
    void cellWasTapped(UICollectionViewCell& cell);

protected:
    void initialize() override;

private:
    void updateIfNeeded();
    void tile();
    void prepareLayout();
    std::shared_ptr<UICollectionViewCell> requestCell(const IndexPath& path);
    // A cell leaving sight waits for reuse at once; it leaves the subviews at the end of the
    // round (detachLeavingCells) unless the round handed it out again.
    void retireCell(const IndexPath& path);
    void detachLeavingCells();

    std::shared_ptr<UICollectionViewLayout> layout_;
    std::weak_ptr<UICollectionViewDataSource> dataSource_;
    std::weak_ptr<UICollectionViewDelegate> collectionDelegate_;
    std::weak_ptr<UICollectionViewDelegateFlowLayout> flowDelegate_;
    std::unique_ptr<ReusableViews> cells_;
    std::map<std::string, std::unique_ptr<ReusableViews>> supplementaries_;

    std::vector<int> counts_; // items per section, from the last reload
    std::unique_ptr<VisibleCells<UICollectionViewCell>> visible_;
    std::optional<IndexPath> selected_;
    CGSize preparedSize_{-1, -1};
    bool needsReload_ = true;
    bool needsPrepare_ = true;
    bool tiling_ = false;
};
