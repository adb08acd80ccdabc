#pragma once
// The views a collection view shows and reuses. A cell made by a collection view from a
// registered class is made with make<T>() and no arguments: the default constructor takes the
// item's frame and the identifier the class was registered under, as init(frame:) would be
// called; the subclass builds its views in initialize(), after the base's, once per cell.
// Content goes into contentView() (index 0, as large as the cell). Reuse resets nothing;
// prepareForReuse() is empty.
//
// A tap in a cell that no control in it takes selects its item (UICollectionView.hpp).
#include "platform/ui/core/UIView.hpp"

#include <memory>
#include <string>

class UICollectionView;
struct ReusableViewArguments;

class UICollectionReusableView : public UIView {
public:
    // As a collection view makes a registered class: its frame and identifier.
    UICollectionReusableView();
    explicit UICollectionReusableView(CGRect frame, std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called when the collection view hands the view out again; nothing by default.
    virtual void prepareForReuse();

private:
    explicit UICollectionReusableView(ReusableViewArguments arguments);

    std::string reuseIdentifier_;
};

class UICollectionViewCell : public UICollectionReusableView {
public:
    using UICollectionReusableView::UICollectionReusableView;

    const std::shared_ptr<UIView>& contentView() const { return contentView_; }

    bool isSelected() const { return selected_; }
    // The collection view tells the cell; subclasses override (the base only records it).
    virtual void setSelected(bool selected);

    // The collection view showing the cell, or nullptr.
    std::shared_ptr<UICollectionView> collectionView() const { return collection_.lock(); }

    void layoutSubviews() override;
    void touchesBegan(const UITouches& touches, const UIEvent* event) override;
    void touchesMoved(const UITouches& touches, const UIEvent* event) override;
    void touchesEnded(const UITouches& touches, const UIEvent* event) override;
    void touchesCancelled(const UITouches& touches, const UIEvent* event) override;

protected:
    void initialize() override;

private:
    friend class UICollectionView;
    std::shared_ptr<UIView> contentView_;
    std::weak_ptr<UICollectionView> collection_;
    bool selected_ = false;
    bool touchDown_ = false;
};
