/*
 * Names a static cell after its row: section 1, row 2 gives "staticCellReuseIdentifier - [1, 2]".
 */
#include "app/extensions/UITableViewStaticCell.hpp"

std::string staticCellReuseIdentifier(const IndexPath& indexPath)
{
    return "staticCellReuseIdentifier - [" + std::to_string(indexPath.section) + ", " + std::to_string(indexPath.row) +
           "]";
}
