/*
 * Creates the table in which a bottom sheet shows its rows, styled and wired up, so that the
 * caller only has to add and place it.
 */
#include "app/popup/SheetTable.hpp"

#include "app/base/table/CommonSeparatorStyle.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/lists/UITableView.hpp"

std::shared_ptr<UITableView> makeSheetTable(const std::shared_ptr<UITableViewDataSource>& dataSource,
                                            const std::shared_ptr<UITableViewDelegate>& delegate, CGFloat rowHeight,
                                            bool scrolls, const std::vector<AnyClass>& cells)
{
    auto table = make<UITableView>();
    table->setBackgroundColor(Color::background());
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    table->setRowHeight(rowHeight);
    table->setTableFooterView(make<UIView>());
    table->setScrollEnabled(scrolls);
    // Has to happen before the table first asks for a cell, because the data source dequeues cells
    // by the ids registered here.
    registerAll(*table, cells);
    commonSeparatorStyle(*table);
    return table;
}
