#pragma once
// A row that shows the empty-list overlay (app/tools/PageLoadView.hpp) in its content view, at
// the default row height. The base list screen registers it on every table.
#include "app/base/cell/BaseTableViewCell.hpp"

class BaseEmptyCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

protected:
    void setupViews() override;
};
