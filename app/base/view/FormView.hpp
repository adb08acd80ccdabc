#pragma once
// A small table of texts in equal columns, framed by a one-pixel border with corners of radius
// 4 and divided by one-pixel lines. The texts come row-major, all at once, with the width the
// table is to have; the view sizes itself (origin 0, 0) and is finished:
//
//     auto fees = make<FormView>(345, std::vector<std::vector<std::string>>{{"Fee", "Limit"}, {"1%", "500 USD"}});
//     fees->setFrame(fees->frame().offsetBy(15, y));       // placing it is the caller's business
//
// - The widest row sets the number of columns, each width / columns wide; a shorter row leaves
//   its last places empty (the vertical lines still run through them).
// - A row is as high as its tallest text wrapped at the column width less 30 (system font 12)
//   plus 17, and at least 50.
// - The lines are one image behind a transparent collection view of FormCell; the layout is by
//   frames, made once: a later size change or new texts are not followed.
// - Without any text, or with a width of 0 or less, the view is empty and 0 high.
#include "app/base/view/BaseView.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewDelegate.hpp"

#include <memory>
#include <string>
#include <vector>

class UIImageView;

class FormView : public BaseView, public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    FormView(CGFloat viewWidth, std::vector<std::vector<std::string>> datas)
        : datas_(std::move(datas)), viewWidth_(viewWidth), builds_(true)
    {
    }
    // An empty table.
    explicit FormView(const CGRect& frame = {}) : BaseView(frame) {}
    // The view's own draw(rect) stays beside the table's private draw().
    using BaseView::draw;

    int numberOfSections(UICollectionView& collectionView) override;
    int numberOfItemsInSection(UICollectionView& collectionView, int section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collectionView,
                                                        const IndexPath& indexPath) override;
    CGSize sizeForItemAt(UICollectionView& collectionView, UICollectionViewLayout& layout,
                         const IndexPath& indexPath) override;

protected:
    void initialize() override;

private:
    void handleDatas();
    void setupViews();
    void draw();

    std::vector<std::vector<std::string>> datas_;
    int rows_ = 0;
    std::vector<CGFloat> itemHeights_;
    int columns_ = 0;
    CGFloat itemWidth_ = 0;
    std::shared_ptr<UICollectionView> collection_;
    CGFloat viewWidth_ = 0;
    std::shared_ptr<UIImageView> backgroundImageView_;
    bool builds_ = false;
};
