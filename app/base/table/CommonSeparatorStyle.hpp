#pragma once
// UITableView.commonSeparatorStyle: single lines between rows in the given colour and insets
// (by default Color::separator(), 24 points in from both sides).
#include "app/tools/Color.hpp"
#include "platform/ui/core/Geometry.hpp"

class UITableView;

void commonSeparatorStyle(UITableView& tableView, const UIColor& color = Color::separator(),
                          const UIEdgeInsets& edge = {.top = 0, .left = 24, .bottom = 0, .right = 24});
