#pragma once
// What a table asks of its data source and its delegate (both held weakly; often the screen).
// The platform's tableView(_:numberOfRowsInSection:) is numberOfRowsInSection(tableView,
// section), and so on: each member is named after its first label. Members with a body may be
// left alone: their answers are the platform's defaults.
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/lists/IndexPath.hpp"
#include "platform/ui/lists/UIScrollView.hpp"

#include <memory>
#include <optional>
#include <string>

class UITableView;
class UITableViewCell;
class UIView;

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    // 1 by default.
    virtual int numberOfSections(UITableView& tableView);
    virtual int numberOfRowsInSection(UITableView& tableView, int section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) = 0;
    // A title shown by the table's own header (or footer) when the delegate gives no view.
    virtual std::optional<std::string> titleForHeaderInSection(UITableView& tableView, int section);
    virtual std::optional<std::string> titleForFooterInSection(UITableView& tableView, int section);
};

// Also the table's scroll view delegate (derived virtually: one screen may be the delegate of a
// table and of a collection view).
class UITableViewDelegate : public virtual UIScrollViewDelegate {
public:
    // By default the table's sectionHeaderHeight() / sectionFooterHeight(). 0: no header.
    virtual CGFloat heightForHeaderInSection(UITableView& tableView, int section);
    virtual CGFloat heightForFooterInSection(UITableView& tableView, int section);
    // nullptr by default: a titled section gets the table's own header.
    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, int section);
    virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, int section);
    // A tap on a row: every tap, also on the row already selected.
    virtual void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath);
    // The row selected before, when a tap moves the selection.
    virtual void didDeselectRowAt(UITableView& tableView, const IndexPath& indexPath);
};
