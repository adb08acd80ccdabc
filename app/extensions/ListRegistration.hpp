#pragma once
// Registering cell and header classes with tables and collections under the identifier each
// class reports (its cellID() or viewID(): the module-qualified class name, AnyClass::name()),
// so that screens dequeue them by the same name:
//
//     registerAll(*tableView_, {AnyClass::of<BillCell>(), AnyClass::of<BillHeaderView>()});
//     auto cell = tableView.dequeueReusableCell(AnyClass::of<BillCell>().name(), indexPath);
//
// The platform's register(_:), register(headerFooter:), register(cells:),
// register(headerFooters:) and register(all:) ("register" is a C++ keyword): register_,
// registerHeaderFooter, registerCells, registerHeaderFooters and registerAll. The single and
// typed-list forms pass the class on as given (the list view refuses a class of another kind
// with a log line); registerAll sorts each class by kind and skips the others silently.
#include "platform/foundation/AnyClass.hpp"

#include <vector>

class UICollectionView;
class UITableView;

// ---- tables ----

void register_(UITableView& tableView, AnyClass cellClass);
void registerHeaderFooter(UITableView& tableView, AnyClass headerFooterClass);
void registerCells(UITableView& tableView, const std::vector<AnyClass>& cells);
void registerHeaderFooters(UITableView& tableView, const std::vector<AnyClass>& headerFooters);
// Table cell classes as cells, header/footer view classes as headers; any other class is skipped.
void registerAll(UITableView& tableView, const std::vector<AnyClass>& all);

// ---- collections ----

void register_(UICollectionView& collectionView, AnyClass cellClass);
// A BaseCollectionReusabelView class, as a supplementary view of the kind its kind() answers.
void registerHeaderFooter(UICollectionView& collectionView, AnyClass headerFooterClass);
void registerCells(UICollectionView& collectionView, const std::vector<AnyClass>& cells);
void registerHeaderFooters(UICollectionView& collectionView, const std::vector<AnyClass>& headerFooters);
// Collection cell classes as cells, BaseCollectionReusabelView classes as supplementary views;
// any other class (a reusable view not derived from that base too) is skipped.
void registerAll(UICollectionView& collectionView, const std::vector<AnyClass>& all);
