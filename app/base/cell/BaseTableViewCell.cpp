/*
 * Takes the reuse identifier from the object's dynamic class and runs setupViews() as the last
 * step of initialization.
 */
#include "app/base/cell/BaseTableViewCell.hpp"

#include "platform/foundation/ClassName.hpp"

std::string BaseTableViewCell::cellID() const
{
    return moduleQualifiedClassName(typeid(*this));
}

void BaseTableViewCell::initialize()
{
    UITableViewCell::initialize();
    selectionStyle = UITableViewCellSelectionStyle::none;
    setupViews();
}
