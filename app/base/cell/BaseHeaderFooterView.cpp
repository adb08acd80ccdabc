/*
 * Names each view after its most derived class and builds its subviews once the base is
 * initialized.
 */
#include "app/base/cell/BaseHeaderFooterView.hpp"

#include "platform/foundation/ClassName.hpp"

std::string BaseHeaderFooterView::viewID() const
{
    return moduleQualifiedClassName(typeid(*this));
}

void BaseHeaderFooterView::initialize()
{
    UITableViewHeaderFooterView::initialize();
    setupViews();
}
