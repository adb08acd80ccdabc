/*
 * Turns on separator lines, which BaseTableViewController switches off when it makes its table, so
 * call it afterwards.
 */
#include "app/base/table/CommonSeparatorStyle.hpp"

#include "platform/ui/lists/UITableView.hpp"

void commonSeparatorStyle(UITableView& tableView, const UIColor& color, const UIEdgeInsets& edge)
{
    tableView.setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    tableView.setSeparatorColor(color);
    tableView.setSeparatorInset(edge);
}
