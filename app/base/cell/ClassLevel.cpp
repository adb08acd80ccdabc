/*
 * Answers size and kind questions about a class by making an instance for the call and asking its
 * virtual method, so a subclass's override counts. A class outside the expected base yields no
 * instance and gets a fixed fallback. Nothing is cached, so each question about a fitting class
 * builds a new object.
 */
#include "app/base/cell/ClassLevel.hpp"

#include "app/base/BaseCollectionReusabelView.hpp"
#include "app/base/cell/BaseCollectionViewCell.hpp"
#include "app/base/cell/BaseHeaderFooterView.hpp"
#include "app/base/cell/BaseTableViewCell.hpp"

#include <memory>

namespace {

// An instance of the class to ask, when it is one of Base's classes.
template <class Base>
std::shared_ptr<Base> prototype(AnyClass type)
{
    // The subclass test comes first, so a class that does not fit is never instantiated.
    return type.isSubclass<Base>() ? std::dynamic_pointer_cast<Base>(type.makeInstance()) : nullptr;
}

} // namespace

CGFloat rowHeight(AnyClass cellClass)
{
    auto cell = prototype<BaseTableViewCell>(cellClass);
    return cell ? cell->rowHeight() : 44;
}

CGFloat estimatedRowHeight(AnyClass cellClass)
{
    auto cell = prototype<BaseTableViewCell>(cellClass);
    return cell ? cell->estimatedRowHeight() : 44;
}

CGFloat viewHeight(AnyClass headerFooterClass)
{
    auto view = prototype<BaseHeaderFooterView>(headerFooterClass);
    return view ? view->viewHeight() : 44;
}

CGSize itemSize(AnyClass cellClass)
{
    auto cell = prototype<BaseCollectionViewCell>(cellClass);
    return cell ? cell->itemSize() : CGSize{};
}

std::string kind(AnyClass reusableViewClass)
{
    auto view = prototype<BaseCollectionReusabelView>(reusableViewClass);
    return view ? view->kind() : UICollectionView::elementKindSectionHeader;
}
