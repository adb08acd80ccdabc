#pragma once
// The base of the app's collection supplementary views. kind() is the element kind the class is
// registered for (registerHeaderFooter in app/extensions/ListRegistration.hpp): the section
// header's unless a subclass answers otherwise. The platform asks the class; here the question
// goes to an instance (registration makes one with AnyClass::makeInstance to ask), so a
// subclass answers from kind() alone, without depending on its state.
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"

#include <string>

class BaseCollectionReusabelView : public UICollectionReusableView {
public:
    using UICollectionReusableView::UICollectionReusableView;

    virtual std::string kind() const { return UICollectionView::elementKindSectionHeader; }
};
