/*
 * Registers cell and header classes under their own class names, so the name is enough to find
 * them again. The list forms loop over the single forms, and registerAll chooses cell or header
 * registration by each class's base type. Collections also need a supplementary kind, which
 * registerHeaderFooter gets by asking an instance of the class.
 */
#include "app/extensions/ListRegistration.hpp"

#include "app/base/BaseCollectionReusabelView.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/lists/UITableViewHeaderFooterView.hpp"

void register_(UITableView& tableView, AnyClass cellClass)
{
    tableView.registerClass(cellClass, cellClass.name());
}

void registerHeaderFooter(UITableView& tableView, AnyClass headerFooterClass)
{
    tableView.registerHeaderFooterClass(headerFooterClass, headerFooterClass.name());
}

void registerCells(UITableView& tableView, const std::vector<AnyClass>& cells)
{
    for (const auto& cell : cells) {
        register_(tableView, cell);
    }
}

void registerHeaderFooters(UITableView& tableView, const std::vector<AnyClass>& headerFooters)
{
    for (const auto& headerFooter : headerFooters) {
        registerHeaderFooter(tableView, headerFooter);
    }
}

void registerAll(UITableView& tableView, const std::vector<AnyClass>& all)
{
    for (const auto& type : all) {
        if (type.isSubclass<UITableViewCell>()) {
            register_(tableView, type);
        } else if (type.isSubclass<UITableViewHeaderFooterView>()) {
            registerHeaderFooter(tableView, type);
        }
    }
}

void register_(UICollectionView& collectionView, AnyClass cellClass)
{
    collectionView.registerClass(cellClass, cellClass.name());
}

void registerHeaderFooter(UICollectionView& collectionView, AnyClass headerFooterClass)
{
    // kind() is called on an object, so one is made just to ask it and is let go on return. The
    // pointer is null both when no instance comes back and when the instance has another base
    // class.
    auto prototype = std::dynamic_pointer_cast<BaseCollectionReusabelView>(headerFooterClass.makeInstance());
    if (!prototype) {
        NSLog("registerHeaderFooter: %@ is not a BaseCollectionReusabelView class that can be made; not registered",
              headerFooterClass.name());
        return;
    }
    // The kind is part of the registration, so a dequeue must ask for this same kind as well as
    // the class name.
    collectionView.registerSupplementaryClass(headerFooterClass, prototype->kind(), headerFooterClass.name());
}

void registerCells(UICollectionView& collectionView, const std::vector<AnyClass>& cells)
{
    for (const auto& cell : cells) {
        register_(collectionView, cell);
    }
}

void registerHeaderFooters(UICollectionView& collectionView, const std::vector<AnyClass>& headerFooters)
{
    for (const auto& headerFooter : headerFooters) {
        registerHeaderFooter(collectionView, headerFooter);
    }
}

void registerAll(UICollectionView& collectionView, const std::vector<AnyClass>& all)
{
    for (const auto& type : all) {
        if (type.isSubclass<UICollectionViewCell>()) {
            register_(collectionView, type);
        } else if (type.isSubclass<BaseCollectionReusabelView>()) {
            // Passing the base-class test does not prove that an instance can be made, so
            // registerHeaderFooter may still log and skip this class.
            registerHeaderFooter(collectionView, type);
        }
    }
}
