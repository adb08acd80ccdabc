/*
 * Builds and styles the parts common to the card-product pages. A page first adds the background,
 * then its own top row, then the sheet, because the stacking follows the order of adding and the
 * sheet and face are positioned from that row's bottom. The returned struct gives the page the
 * views it refills when the product changes. Nothing here remembers a product: the background and
 * button-colour helpers work only from the arguments of each call.
 */
#include "app/card/apply/CardProductHeader.hpp"

#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "app/base/table/BaseTableViewController.hpp"
#include "app/card/apply/CardsSelectView.hpp"
#include "app/card/apply/EquityView.hpp"
#include "app/card/view/CardView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIColorHex.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/web/RemoteImageLoader.hpp"

#include <algorithm>
#include <cctype>

void setupProductPage(BaseTableViewController& page)
{
    handlePrefersNavigationBarHidden(page, true);
    page.view()->setBackgroundColor(UIColor::black());
    page.table()->setBackgroundColor(Color::lightBackground1());
}

// The check lets a layout pass run while the struct is still empty, before the header has been
// built.
void placeProgressArrow(const CardProductSheet& sheet)
{
    if (sheet.progressButton) {
        adjust(*sheet.progressButton, UIButtonPosition::left, 8);
    }
}

std::shared_ptr<UIImageView> addProductBackground(UIView& header)
{
    auto background = chain<UIImageView>().bgColor(UIColor::black()).asChildOf(header);
    std::shared_ptr<UIImageView> view = background;
    view->contentMode = UIViewContentMode::scaleAspectFill;
    // Aspect fill scales the picture until it covers the view, so parts of it can reach past the
    // edges; the mask cuts them off.
    view->layer()->masksToBounds = true;
    view->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });
    return view;
}

CardProductSheet addProductSheet(UIView& header, UIView& topRow, CardProductSheetOptions options)
{
    CardProductSheet parts;
    parts.sheet = chain<UIView>().bgColor(Color::lightBackground1()).cornerRadius(16).asChildOf(header);
    parts.sheet->layer()->masksToBounds = true;
    parts.cardView = make<CardView>();
    // The face is a child of the header, not of the sheet: the sheet masks to its bounds and would
    // cut off the half that stands above it. Adding it after the sheet puts it in front.
    header.addSubview(parts.cardView);
    parts.equity = make<EquityView>();
    parts.applyButton = colorBackgroundButton(options.applyTitle, {.action = std::move(options.apply)});
    parts.progressButton = textButton(RS::check_Progress(), {.textColor = Color::text(),
                                                             .font = UIFontExt::roboto(14),
                                                             .image = RI::icon_arrow(),
                                                             .action = std::move(options.checkProgress)});
    parts.cardSelectView = make<CardsSelectView>();
    parts.cardSelectView->setCards(std::move(options.cards));
    parts.cardSelectView->cardSelectBlock = std::move(options.cardSelectBlock);
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{parts.equity, parts.applyButton,
                                                                           parts.progressButton, parts.cardSelectView}) {
        parts.sheet->addSubview(view);
    }

    // The sizes the views have after creation are read here and fixed as constraints, so a later
    // change to a view's frame does not alter this layout.
    const CGSize face = parts.cardView->frame().size;
    const CGSize equity = parts.equity->frame().size;
    const CGSize picker = parts.cardSelectView->frame().size;
    parts.sheet->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        // The sheet starts level with the middle of the face. With a face 200 high, the sheet's
        // top is 124 below the row, while the face spans 24 to 224.
        make.top().equalTo(topRow.snp().bottom()).offset(24 + face.height / 2);
        // Reaching 16 past the header, the same as the corner radius, puts the lower rounded
        // corners outside it, so the sheet looks square at the bottom.
        make.bottom().equalToSuperview().offset(16);
    });
    parts.cardView->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(face);
        make.centerX().equalToSuperview();
        make.top().equalTo(topRow.snp().bottom()).offset(24);
    });
    parts.equity->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(equity);
        make.left().equalToSuperview().offset(24);
        // Measured from the sheet's top, which is the middle of the face: half a face clears it
        // and 24 more makes the gap. For a face 200 high that is 124 inside the sheet, or 248
        // below the row, against the face's end at 224.
        make.top().equalToSuperview().offset(face.height / 2 + 24);
    });
    parts.applyButton->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(parts.equity->snp().bottom()).offset(40);
        make.height().equalTo(56);
    });
    parts.progressButton->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(parts.applyButton);
        make.top().equalTo(parts.applyButton->snp().bottom()).offset(16);
        make.height().equalTo(18);
    });
    parts.cardSelectView->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(picker);
        make.centerX().equalToSuperview();
        make.top().equalTo(parts.progressButton->snp().bottom()).offset(8);
        // Closes the vertical chain from the top row to the header's bottom, so the header's
        // height follows from its content. Of the 58 points, 16 lie below the header's edge, which
        // leaves 42 visible under the picker.
        make.bottom().equalToSuperview().offset(-58);
    });
    return parts;
}

void showProductBackground(const std::shared_ptr<UIImageView>& background, const std::optional<CardTypeModel>& product)
{
    if (product && product->u_styleConfig) {
        setImageUrl(background, product->u_styleConfig->background);
    } else {
        // Without this call the picture of the product shown before would remain.
        RemoteImageLoader::shared().setImage(background, std::nullopt); // no address: the view is cleared
    }
}

UIColor productButtonColor(const std::optional<CardStyleInfo>& style)
{
    if (!style) {
        return Color::theme();
    }
    // A normalised copy, used only for the comparison with the default; the colour itself is read
    // from the original string.
    std::string digits = style->button_color;
    // The parameter is unsigned char because std::isspace and std::toupper are undefined for
    // negative values other than EOF, which a plain char can hold.
    digits.erase(std::remove_if(digits.begin(), digits.end(), [](unsigned char c) { return std::isspace(c) || c == '#'; }),
                 digits.end());
    std::transform(digits.begin(), digits.end(), digits.begin(), [](unsigned char c) { return std::toupper(c); });
    const UIColor color = hexColor(style->button_color);
    // For example, " #ffffffff" becomes "FFFFFFFF" and gives the theme colour, as does a colour
    // with zero alpha, which would leave the button without a visible background.
    if (digits == "FFFFFFFF" || color.alphaComponent() == 0) {
        return Color::theme();
    }
    return color;
}
