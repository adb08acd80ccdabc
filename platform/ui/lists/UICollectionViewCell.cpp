/*
 * Builds reusable views from a frame and an identifier, and turns touches on a cell into
 * selection. touchesBegan() arms touchDown_, and touchesEnded() reports to the collection view
 * only if it is still armed.
 */
#include "platform/ui/lists/UICollectionViewCell.hpp"

#include "platform/ui/internal/ReusableViews.hpp"
#include "platform/ui/lists/UICollectionView.hpp"

// The arguments are taken once and passed on whole, so frame and identifier come from the same
// request.
UICollectionReusableView::UICollectionReusableView() : UICollectionReusableView(takePendingArguments()) {}

UICollectionReusableView::UICollectionReusableView(ReusableViewArguments arguments)
    : UIView(arguments.frame), reuseIdentifier_(std::move(arguments.reuseIdentifier))
{
}

UICollectionReusableView::UICollectionReusableView(CGRect frame, std::string reuseIdentifier)
    : UIView(frame), reuseIdentifier_(std::move(reuseIdentifier))
{
}

void UICollectionReusableView::prepareForReuse() {}

void UICollectionViewCell::initialize()
{
    UICollectionReusableView::initialize();
    contentView_ = make<UIView>(bounds());
    contentView_->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    addSubview(contentView_);
}

void UICollectionViewCell::setSelected(bool selected)
{
    selected_ = selected;
}

void UICollectionViewCell::layoutSubviews()
{
    UICollectionReusableView::layoutSubviews();
    CGRect b = bounds();
    contentView_->setFrame({0, 0, b.width(), b.height()});
}

void UICollectionViewCell::touchesBegan(const UITouches&, const UIEvent*)
{
    touchDown_ = true;
}

// Moving leaves touchDown_ set, so a drag that ends without being cancelled still counts as a tap.
void UICollectionViewCell::touchesMoved(const UITouches&, const UIEvent*) {}

void UICollectionViewCell::touchesEnded(const UITouches&, const UIEvent*)
{
    if (!touchDown_) {
        return;
    }
    // Cleared before the report, so a further end without a new touch selects nothing.
    touchDown_ = false;
    if (auto collection = collectionView()) {
        collection->cellWasTapped(*this);
    }
}

void UICollectionViewCell::touchesCancelled(const UITouches&, const UIEvent*)
{
    touchDown_ = false;
}
