#pragma once
// Class-level questions about the app's cell and header classes, asked on a class object:
// the reuse identifier and the sizes a screen reads before any cell exists.
//
//     table_->setRowHeight(rowHeight(AnyClass::of<BillCell>()));   // or rowHeight<BillCell>()
//     auto cell = tableView.dequeueReusableCell(cellID<BillCell>(), indexPath);
//
// The identifiers are AnyClass::name(), the module-qualified class name ("Vorlix.BillCell"),
// under which registerAll (app/extensions/ListRegistration.hpp) registers every class. The
// sizes are virtual members of the bases (rowHeight(), viewHeight(), itemSize(), kind()) so
// that they dispatch like class members of the original; they are asked of an instance that
// the class object makes for the purpose, so an override answers from the class alone, never
// from the instance's state. A class the question does not fit (not a BaseTableViewCell for
// rowHeight...) answers the base's default.
#include "platform/foundation/AnyClass.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <string>

template <class T>
std::string cellID()
{
    return AnyClass::of<T>().name();
}
template <class T>
std::string viewID()
{
    return AnyClass::of<T>().name();
}

// BaseTableViewCell classes (44 by default).
CGFloat rowHeight(AnyClass cellClass);
CGFloat estimatedRowHeight(AnyClass cellClass);
// BaseHeaderFooterView classes (44 by default).
CGFloat viewHeight(AnyClass headerFooterClass);
// BaseCollectionViewCell classes (zero by default).
CGSize itemSize(AnyClass cellClass);
// BaseCollectionReusabelView classes (the section header's kind by default).
std::string kind(AnyClass reusableViewClass);

template <class T>
CGFloat rowHeight()
{
    return rowHeight(AnyClass::of<T>());
}
template <class T>
CGFloat estimatedRowHeight()
{
    return estimatedRowHeight(AnyClass::of<T>());
}
template <class T>
CGFloat viewHeight()
{
    return viewHeight(AnyClass::of<T>());
}
template <class T>
CGSize itemSize()
{
    return itemSize(AnyClass::of<T>());
}
