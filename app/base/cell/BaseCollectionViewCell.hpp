#pragma once
// The base of the app's collection cells: setupViews() runs once per cell from its creation;
// itemSize() is class-level (read with itemSize<T>(), ClassLevel.hpp).
#include "platform/ui/lists/UICollectionViewCell.hpp"

#include <string>

class BaseCollectionViewCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;

    // The reuse identifier of the cell's own class.
    std::string cellID() const;

    // Class-level: answer from the class alone. Zero unless overridden.
    virtual CGSize itemSize() const { return {}; }

protected:
    void initialize() override;
    // Builds the cell's subviews, once. Overriders call the base first.
    virtual void setupViews() {}
};
