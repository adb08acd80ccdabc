#pragma once
// UITableView.mm_dequeueStaticCell: one cell per row of a table whose rows are fixed (a
// settings list), kept under an identifier of its own row so a row gets its own cell back.
#include "platform/foundation/Object.hpp"
#include "platform/ui/lists/IndexPath.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"

#include <memory>
#include <string>
#include <type_traits>

// "staticCellReuseIdentifier - [section, row]".
std::string staticCellReuseIdentifier(const IndexPath& indexPath);

// The row's waiting cell when it is a T, else a new T of the default style with the row's
// identifier. T takes the style and the identifier (`using UITableViewCell::UITableViewCell;`).
template <class T>
    requires std::is_constructible_v<T, UITableViewCellStyle, std::string>
std::shared_ptr<T> mm_dequeueStaticCell(UITableView& tableView, const IndexPath& indexPath)
{
    const std::string identifier = staticCellReuseIdentifier(indexPath);
    if (auto cell = std::dynamic_pointer_cast<T>(tableView.dequeueReusableCell(identifier))) {
        return cell;
    }
    return make<T>(UITableViewCellStyle::default_, identifier);
}
