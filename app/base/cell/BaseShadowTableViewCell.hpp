#pragma once
// A cell whose content sits on a card: a rounded view inset from the content view, with a soft
// shadow. A derived cell changes the look by overriding contentConfig() (asked when the card is
// built and again at every layout pass) and puts its views on the card with add().
//
//     class RecordCell : public BaseShadowTableViewCell {
//     protected:
//         void setupViews() override;      // base first (it builds the card), then add(label_)
//     };
//
// From the first layout pass on the card does not clip (its shadow needs that), and the shadow
// follows the card's rectangle, not its rounded outline.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/extensions/ShadowContentConfig.hpp"

#include <memory>

class BaseShadowTableViewCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    // The card; none until setupViews() has run.
    std::shared_ptr<UIView> shadowContent;

    // A new configuration at every call: Color::background(), radius 15, shadow
    // Color::cellShadow() radius 15 offset (0, 2.5) opacity 1, insets (7.5, 15, 7.5, 15).
    virtual ShadowContentConfig contentConfig() const;
    // Adds the view to the card.
    void add(const std::shared_ptr<UIView>& shadowSubview);

    void layoutSubviews() override;

protected:
    void setupViews() override;
};
