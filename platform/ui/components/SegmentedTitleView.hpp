#pragma once
// A segmented title bar: a row of titles above paged content, the selected one in its own font
// and colour with line indicators under it, kept in step with the content's horizontal scroll
// view through a list container.
//
//     auto bar = make<SegmentedTitleView>(CGRect{0, 0, screenWidth, 40});
//     bar->setDataSource(titles);                  // SegmentedTitleDataSource.hpp, weak
//     bar->setDelegate(sharedOf(this));            // weak
//     bar->setIndicators({line});                  // SegmentedIndicatorLineView.hpp
//     bar->setListContainer(pager->listContainerView());   // weak
//     bar->reloadData();
//
// The model:
// - Items stand in one row from the left, itemSpacing apart and itemSpacing in from the left
//   edge, each as wide as its title in the normal font, as high as the bar. The row never
//   scrolls: titles past the right edge are out of reach.
// - reloadData() reads the titles again. The first one with titles selects defaultSelectedIndex (clamped
//   into the titles); later ones keep the selection, clamped.
// - A tap on another title, when the delegate's canClickItemAt allows it, selects it: the
//   list container's content scroll view moves to that page (at once), then the delegate hears
//   didClickSelectedItemAt and didSelectedItemAt. A tap on the selected title selects nothing
//   and tells the list container didClickSelectedItem(index).
// - When the content scroll view comes to rest on another whole page (after the user's drag,
//   or an offset set from code), that page's title is selected and the delegate hears
//   didScrollSelectedItemAt and didSelectedItemAt. selectItemAt() from code reports nothing.
#include "platform/ui/core/UIView.hpp"

#include <cstdint>
#include <memory>
#include <vector>

class SegmentedIndicatorLineView;
class SegmentedTitleDataSource;
class SegmentedTitleView;
class UICollectionView;
class UICollectionViewFlowLayout;
class UILabel;
class UIScrollView;

// What the bar asks of the paged content it drives (held weakly).
class SegmentedListContainer {
public:
    virtual ~SegmentedListContainer() = default;
    virtual int defaultSelectedIndex() const = 0;
    virtual void setDefaultSelectedIndex(int index) = 0;
    // The horizontal paging scroll view whose pages match the titles.
    virtual std::shared_ptr<UIScrollView> contentScrollView() = 0;
    virtual void reloadData() = 0;
    // The title already selected was tapped again.
    virtual void didClickSelectedItem(int index) = 0;
};

// Every member has a default: nothing, and every item may be tapped.
class SegmentedTitleViewDelegate {
public:
    virtual ~SegmentedTitleViewDelegate() = default;
    // Another item became the selected one, by a tap or by the content's scrolling.
    virtual void didSelectedItemAt(SegmentedTitleView& view, int index);
    virtual void didClickSelectedItemAt(SegmentedTitleView& view, int index);
    virtual void didScrollSelectedItemAt(SegmentedTitleView& view, int index);
    virtual bool canClickItemAt(SegmentedTitleView& view, int index);
};

class SegmentedTitleView : public UIView {
public:
    using UIView::UIView;
    ~SegmentedTitleView() override;

    std::shared_ptr<SegmentedTitleDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<SegmentedTitleDataSource>& dataSource) { dataSource_ = dataSource; }
    std::shared_ptr<SegmentedTitleViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SegmentedTitleViewDelegate>& delegate) { delegate_ = delegate; }
    const std::vector<std::shared_ptr<SegmentedIndicatorLineView>>& indicators() const { return indicators_; }
    void setIndicators(std::vector<std::shared_ptr<SegmentedIndicatorLineView>> indicators);
    std::shared_ptr<SegmentedListContainer> listContainer() const { return listContainer_.lock(); }
    void setListContainer(const std::shared_ptr<SegmentedListContainer>& container);

    int defaultSelectedIndex = 0;
    int selectedIndex() const { return selected_; }
    int numberOfItems() const { return count_; }
    void reloadData();
    // Selects from code: no report, the content is not moved.
    void selectItemAt(int index);

    // The inner list of items (its scrolling is off).
    const std::shared_ptr<UICollectionView>& collectionView() const { return collection_; }
    // Where item `index` stands in the bar, and the label of its title (nullptr when not laid out).
    CGRect itemFrame(int index);
    std::shared_ptr<UILabel> titleLabel(int index);

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    class Bridge;
    friend class Bridge;

    void itemTapped(int index);
    void select(int index);
    void refreshItems();
    void placeIndicators();
    void followContent();
    void stopFollowingContent();

    std::weak_ptr<SegmentedTitleDataSource> dataSource_;
    std::weak_ptr<SegmentedTitleViewDelegate> delegate_;
    std::vector<std::shared_ptr<SegmentedIndicatorLineView>> indicators_;
    std::weak_ptr<SegmentedListContainer> listContainer_;
    std::weak_ptr<UIScrollView> followed_;
    std::uint64_t followToken_ = 0;
    std::weak_ptr<UIScrollView> panTargeted_;
    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<UICollectionViewFlowLayout> flow_;
    std::shared_ptr<UICollectionView> collection_;
    int count_ = 0;
    int selected_ = 0;
    bool loaded_ = false;
};
