/*
 * Puts the empty-list page into the content view while the row is being built.
 */
#include "app/base/cell/BaseEmptyCell.hpp"

#include "app/tools/PageLoadView.hpp"

void BaseEmptyCell::setupViews()
{
    BaseTableViewCell::setupViews();
    s_show(*contentView(), PageLoadConfig::empty());
}
