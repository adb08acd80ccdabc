/*
 * Names each cell after its most derived class and builds its subviews once the base is
 * initialized.
 */
#include "app/base/cell/BaseCollectionViewCell.hpp"

#include "platform/foundation/ClassName.hpp"

std::string BaseCollectionViewCell::cellID() const
{
    return moduleQualifiedClassName(typeid(*this));
}

void BaseCollectionViewCell::initialize()
{
    UICollectionViewCell::initialize();
    setupViews();
}
