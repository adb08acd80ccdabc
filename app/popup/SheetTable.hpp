#pragma once
// The table of a bottom sheet of rows: Color::background(), the sheet as data source and
// delegate (held weakly), a fixed row height, an empty footer (no separators under the last
// row), the common separator style and the given cell classes registered. It scrolls only when
// the sheet has more rows than it shows.
//
//     table_ = makeSheetTable(*this, rowHeight, actions_.size() > maxVisibleRows,
//                             {AnyClass::of<BaseTextCell>()});
#include "platform/foundation/AnyClass.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <memory>
#include <vector>

class UITableView;
class UITableViewDataSource;
class UITableViewDelegate;

std::shared_ptr<UITableView> makeSheetTable(const std::shared_ptr<UITableViewDataSource>& dataSource,
                                            const std::shared_ptr<UITableViewDelegate>& delegate, CGFloat rowHeight,
                                            bool scrolls, const std::vector<AnyClass>& cells);

// The sheet is the table's data source and delegate.
template <class Sheet>
std::shared_ptr<UITableView> makeSheetTable(Sheet& sheet, CGFloat rowHeight, bool scrolls,
                                            const std::vector<AnyClass>& cells)
{
    auto shared = sharedOf(&sheet);
    return makeSheetTable(shared, shared, rowHeight, scrolls, cells);
}
