#pragma once
// What the two card-product pages (ApplyCardViewController, ApplyViewController) share: a dark
// header with the product's background picture behind everything, the product's card face
// standing 24 below the page's top row (half over the picture, half over a light sheet with
// corners of 16), and on the sheet the benefit block (24 under the face), the apply button
// (40 under it, 56 high, 24 in from each side), "Check progress" with its arrow (16 under the
// button, 18 high) and the card-type picker (8 under the link, 58 above the sheet's bottom). The
// sheet's lowest 16 points lie below the header's edge.
//
//     background_ = addProductBackground(*tableHeaderView);     // first: behind everything
//     ... the page's own top row, added to the header ...
//     parts_ = addProductSheet(*tableHeaderView, *topRow, {.applyTitle = RS::apply(), ...});
#include "app/card/model/CardStyleInfo.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "platform/ui/core/UIColor.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BaseTableViewController;
class CardView;
class CardsSelectView;
class EquityView;
class UIButton;
class UIImageView;
class UIView;

struct CardProductSheetOptions {
    std::string applyTitle = {};
    std::function<void()> apply = {};
    std::function<void()> checkProgress = {};
    std::vector<CardTypeModel> cards = {};
    std::function<void(const CardTypeModel&)> cardSelectBlock = {};
};

struct CardProductSheet {
    std::shared_ptr<UIView> sheet;
    std::shared_ptr<CardView> cardView;
    std::shared_ptr<EquityView> equity;
    std::shared_ptr<UIButton> applyButton;
    std::shared_ptr<UIButton> progressButton;
    std::shared_ptr<CardsSelectView> cardSelectView;
};

// The page around the header: the navigation bar hidden while it is on top, the view black (the
// header's colour above the table), the table in Color::lightBackground1().
void setupProductPage(BaseTableViewController& page);
// The progress link's arrow 8 right of its words; from every layout pass.
void placeProgressArrow(const CardProductSheet& sheet);

// The picture view filling the header, black until a picture loads (aspect fill).
std::shared_ptr<UIImageView> addProductBackground(UIView& header);
// The sheet and the card face, added to the header after the page's top row, and the sheet's
// four views, laid out as above.
CardProductSheet addProductSheet(UIView& header, UIView& topRow, CardProductSheetOptions options);

// Shows the product's background picture, or clears the view for a product without a style, so
// that no product is shown over another one's artwork.
void showProductBackground(const std::shared_ptr<UIImageView>& background, const std::optional<CardTypeModel>& product);

// The colour of the apply button for a product's style: its button_color when that reads as a
// colour that is not fully transparent and is not the record's default "#FFFFFFFF" (any case,
// with or without "#"); otherwise Color::theme(), on which the white title stays readable.
UIColor productButtonColor(const std::optional<CardStyleInfo>& style);
