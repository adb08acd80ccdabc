#pragma once
// The base of the app's collection supplementary views. kind() is the element kind the class is
// registered for (registerHeaderFooter in app/extensions/ListRegistration.hpp): the section
// header's unless a subclass answers otherwise. The platform asks the class; here the question
// goes to an instance (registration makes one with AnyClass::makeInstance to ask), so a
// subclass answers from kind() alone, without depending on its state. Ask a class with
// kind(AnyClass) (cell/ClassLevel.hpp).
#include "platform/foundation/ClassName.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"

#include <string>

class BaseCollectionReusabelView : public UICollectionReusableView {
public:
    using UICollectionReusableView::UICollectionReusableView;

    // The reuse identifier of the view's own class.
    std::string viewID() const { return moduleQualifiedClassName(typeid(*this)); }

    virtual std::string kind() const { return UICollectionView::elementKindSectionHeader; }
};
