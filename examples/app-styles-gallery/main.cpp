// app-styles-gallery <folder>: draws views built with the app's own helpers and writes one PNG per page
// into the folder, for a person to look at: styled views (gradients, corner masks on chosen
// corners, shadows, separators, borders, a dashed border, a row of operation buttons laid out in
// one call), styled texts (one-style texts, restyled amounts, coloured patterns, label-and-value
// lines), a QR code as the app draws it, the form fields in their states (resting, focused,
// password shown, error line) and the verification-code boxes. Every sample has a caption saying
// what it should show. Dashed lines and the paging title bar close the set.
#include "examples/app-styles-gallery/FormPages.hpp"
#include "examples/app-styles-gallery/LinePages.hpp"
#include "app/base/ImageTextView.hpp"
#include "app/extensions/AttributedStringExt.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonAttributedText.hpp"
#include "app/extensions/CommonImage.hpp"
#include "app/extensions/CommonTextFields.hpp"
#include "app/extensions/CommonOperationButtons.hpp"
#include "app/extensions/StringAttributed.hpp"
#include "app/extensions/UIColorHex.hpp"
#include "app/extensions/UILabelBuilders.hpp"
#include "app/extensions/UIViewGradient.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CommonBoxInputView.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/ui/components/CodeBoxView.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "examples/common/GalleryPages.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <string>
#include <utility>
#include <vector>

namespace {

// Points to pixels, for the drawn icons and the written pages alike, so the discs are as sharp as
// the page around them. A page 375 points wide gives a PNG 750 pixels wide.
constexpr double outputScale = 2;
const UIColor pageBackground = hexColor("#F2F2F7");

void caption(UIView& parent, const std::string& text, CGRect frame)
{
    makeLabel(text, {.font = UIFont::systemFont(11), .color = Color::subText()}).asChildOf(parent)->setFrame(frame);
}

// The card is already inside the parent when it is returned, so callers only style it or fill it.
// Its frame is in the parent's coordinates.
std::shared_ptr<UIView> card(UIView& parent, CGRect frame)
{
    return chain(make<UIView>(frame)).bgColor(Color::background()).asChildOf(parent);
}

// A simple icon for the operation buttons: a tinted disc.
std::shared_ptr<UIImage> disc(const UIColor& colour)
{
    // The circle is 36 across with a margin of 3 on each side, which fills the 42-point square: 3
    // + 36 + 3.
    return graphics::renderImage({42, 42}, outputScale, [&](CGContext& context) {
        context.fill(CGPath::ellipse({3, 3, 36, 36}), colour);
    });
}

// Samples sit at fixed frames, mostly in two columns: 20 margin, 160 card, 15 gap, 160 card, 20
// margin, 375 in all. A new sample needs its own free band of y values, and the page height of 640
// has to cover it.
std::shared_ptr<UIView> styledViewsPage()
{
    auto page = chain(make<UIView>(CGRect{0, 0, 375, 640})).bgColor(pageBackground);
    // The reference outlives the temporary pointer because page owns the view until the function
    // returns. The other page builders here do the same.
    UIView& root = *std::shared_ptr<UIView>(page);

    // Gradients: left to right, and bottom-left to top-right with three stops.
    auto banner = card(root, {20, 20, 160, 80});
    addGradient(*banner, GradientDirection::horizonal, {Color::theme(), Color::lightTheme()});
    caption(root, "gradient, horizonal", {20, 104, 160, 14});
    auto diagonal = card(root, {195, 20, 160, 80});
    // One location for each colour, in the same order: the middle colour sits at 0.5, halfway
    // along the diagonal.
    addGradient(*diagonal, GradientDirection::leftbottom2rightop, {Color::orangeText(), Color::background(), Color::theme()},
                {.locations = {0, 0.5, 1}});
    caption(root, "leftbottom2rightop, 3 stops", {195, 104, 160, 14});

    // A bottom sheet's top corners, and one rounded corner only.
    auto sheet = card(root, {20, 135, 160, 80});
    // Wrapping the existing card in a chain again replaces its background, so that the cut corners
    // stand out from the page colour.
    chain(sheet).bgColor(Color::theme());
    corner(*sheet, UIRectCorner::topLeft | UIRectCorner::topRight, 20);
    caption(root, "corners: top two, 20", {20, 219, 160, 14});
    auto oneCorner = card(root, {195, 135, 160, 80});
    chain(oneCorner).bgColor(Color::orangeText());
    corner(*oneCorner, UIRectCorner::bottomRight, 30);
    caption(root, "corners: bottom right, 30", {195, 219, 160, 14});

    // Shadows: on the view itself, and a shadow view beneath a rounded card.
    auto lifted = card(root, {20, 250, 160, 70});
    makeShadow(*lifted, {.color = UIColor::black(), .radius = 6, .offset = {0, 3}, .opacity = 0.3});
    caption(root, "makeShadow, radius 6", {20, 326, 160, 14});
    auto rounded = card(root, {195, 250, 160, 70});
    // The corners are rounded first, so the radius is already on the card when the shadow view is
    // made for it.
    chain(rounded).cornerRadius(12);
    makeBottomShadow(*rounded, {.color = UIColor::black(), .radius = 12, .offset = {0, 4}, .opacity = 0.35});
    caption(root, "makeBottomShadow, rounded", {195, 326, 160, 14});

    // Separators and borders: a settings row with a bottom line, a field with a border, and a
    // dashed box drawn with a shape layer.
    auto row = card(root, {20, 360, 335, 44});
    makeLabel("Language", {.font = UIFont::systemFont(15), .color = Color::text()}).asChildOf(*row)->setFrame(
        {15, 12, 200, 20});
    makeSeperator(*row, {.position = CommonViewPosition::bottom, .separatorColor = Color::theme()});
    // The insets run top, left, bottom, right. With 8 off the top and 8 off the bottom, the line
    // in this 44-point row is 28 high.
    makeSeperator(*row, {.position = CommonViewPosition::left, .edge = {8, 4, 8, 0}});
    caption(root, "separators: bottom (theme colour), left (inset 8 top and bottom)", {20, 408, 335, 14});

    auto field = card(root, {20, 436, 160, 44});
    makeBorder(*field, {.width = 1, .borderColor = Color::theme()});
    caption(root, "makeBorder: 1 pt, theme", {20, 484, 160, 14});
    auto dashed = card(root, {195, 436, 160, 44});
    auto outline = make<CAShapeLayer>();
    // The layer takes the card's bounds as its frame, so path coordinates and card coordinates
    // agree.
    outline->setFrame(dashed->bounds());
    // A stroke is centred on its path, so a path on the very edge would put half the line outside
    // the card. Moving it in by 1 turns 160 by 44 into 158 by 42 and keeps the whole line inside.
    outline->path = CGPath::roundedRect(dashed->bounds().insetBy(1, 1), 6);
    // With no fill, the card's own background shows inside the outline.
    outline->fillColor = std::nullopt;
    outline->strokeColor = Color::subText();
    outline->lineWidth = 1;
    outline->lineDashPattern = {4, 3};
    dashed->layer()->addSublayer(outline);
    caption(root, "dashed border, 4 on 3 off", {195, 484, 160, 14});

    // Operation buttons in one row between the card's edges.
    auto operations = card(root, {20, 515, 335, 100});
    chain(operations).cornerRadius(8);
    // Held as plain views because appendSubviews and layout take the list in that form. The order
    // here is the order in the row, left to right.
    std::vector<std::shared_ptr<UIView>> items;
    const std::pair<const char*, UIColor> titles[] = {
        {"Deposit", Color::theme()}, {"Withdraw", Color::orangeText()}, {"Freeze card", Color::subText()}};
    for (const auto& [title, colour] : titles) {
        auto item = Common::createImageTextView("", title, {72, 80}, {.local = true});
        // The icon is a disc drawn on the spot in the title's colour, so these buttons need no
        // image file.
        item->imageView()->setImage(disc(colour));
        items.push_back(item);
    }
    // The buttons join the card before layout, which ties them to the card's edges.
    appendSubviews(*operations, items);
    // The gap is what remains of the card's 335 points after 24 at each end and the three buttons,
    // split in two. With buttons 72 wide that is (335 - 48 - 216) / 2 = 35.5. The sum names
    // exactly three items, so a fourth title would need another width in it and a division by 3.
    layout(items, CommonViewDirection::horizontal, operations->snp().left(), 24, operations->snp().centerY(),
           (335 - 48 - items[0]->frame().width() - items[1]->frame().width() - items[2]->frame().width()) / 2,
           operations->snp().right(), 24);
    caption(root, "operation buttons laid out in one row (25/margin/25)", {20, 619, 335, 14});
    return page;
}

std::shared_ptr<UIView> styledTextPage()
{
    auto page = chain(make<UIView>(CGRect{0, 0, 375, 420})).bgColor(pageBackground);
    UIView& root = *std::shared_ptr<UIView>(page);

    auto one = card(root, {20, 20, 335, 70});
    // Zero lines means no limit; the text holds a line break, and a label limited to one line
    // would lose the second sentence.
    chain<UILabel>().numOfLines(0).attributeText(Common::attr("Your card is on its way.\nIt arrives in 5 to 7 working days."))
        .asChildOf(*one)->setFrame({10, 8, 315, 54});
    caption(root, "Common::attr defaults: centred, 14 pt, line spacing 3", {20, 94, 335, 14});

    auto amount = card(root, {20, 120, 335, 44});
    // Left alignment is asked for here because the default is centred, as the sample above shows.
    auto text = Common::attrm("Top up 1,250.00 USD to your card", {.align = NSTextAlignment::left});
    // Both calls change the same text in place, and each finds its part by the wording. The amount
    // must be spelled exactly as in the sentence, or there is nothing to restyle.
    changeTextColor(text, "1,250.00 USD", Color::orangeText());
    changeTextFont(text, "1,250.00 USD", UIFont::boldSystemFont(16));
    chain<UILabel>().attributeText(text).asChildOf(*amount)->setFrame({10, 10, 315, 24});
    caption(root, "amount restyled: orange, bold 16", {20, 168, 335, 14});

    auto patterns = card(root, {20, 194, 335, 44});
    chain<UILabel>()
        .attributeText(changeTextFont("Code 4821 expires in 10 minutes", {"\\d+"}, UIFont::boldSystemFont(15), Color::error()))
        .asChildOf(*patterns)
        ->setFrame({10, 10, 315, 24});
    caption(root, "every digit run in red, bold", {20, 242, 335, 14});

    auto lines = card(root, {20, 268, 335, 120});
    chain<UILabel>()
        .numOfLines(0)
        .attributeText(changeTexTiltleColor1("Name: Ann Lee\nCard: **** 4821\nStatus: Active", Color::subText(), true))
        .asChildOf(*lines)
        ->setFrame({10, 8, 315, 104});
    caption(root, "label-and-value lines: labels grey, first lines indented 34", {20, 392, 335, 14});
    return page;
}

std::shared_ptr<UIView> qrPage()
{
    auto page = chain(make<UIView>(CGRect{0, 0, 260, 256})).bgColor(pageBackground);
    UIView& root = *std::shared_ptr<UIView>(page);
    auto image = Common::qrcode("https://h5.vorlix.app/f2f?t=3F9C0D2A71B6E4585A0C9E13D7F2468B");
    auto code = make<UIImageView>(CGRect{30, 20, 200, 200});
    code->setImage(image);
    root.addSubview(code);
    // The caption allows for a missing image and then reads "0 px", so a failed code can be told
    // from the page itself.
    caption(root, "Common::qrcode: " + std::to_string(image ? image->pixelWidth() : 0) + " px, sharp modules",
            {20, 230, 220, 14});
    return page;
}


// A form field as the app's form factory makes it, placed and given its hint.
std::shared_ptr<CocoaTextField> formField(UIView& parent, const std::string& hint, CGFloat y)
{
    auto field = Common::textField();
    field->setFrame({20, y, 335, 56});
    field->setPlaceholder(hint);
    parent.addSubview(field);
    // Laid out at once, so that callers change the state of a field that already has its place and
    // size.
    field->layoutIfNeeded();
    return field;
}

// These fields have no window, unlike those in FormPages.cpp, so the focused look comes from
// activateTextField and not from becoming first responder. Fields mostly follow each other every
// 90 points, with the caption 58 below the top of its field.
std::shared_ptr<UIView> formFieldsPage()
{
    auto page = chain(make<UIView>(CGRect{0, 0, 375, 640})).bgColor(pageBackground);
    UIView& root = *std::shared_ptr<UIView>(page);

    formField(root, "E-mail", 20);
    caption(root, "resting: the hint inside, 14 points, grey", {20, 78, 335, 14});

    formField(root, "E-mail", 110)->activateTextField();
    caption(root, "focused and empty: the hint raised, 11 points, dark", {20, 168, 335, 14});

    auto filled = formField(root, "E-mail", 200);
    filled->setText("ann.lee@example.com");
    // The hint is refreshed by hand after setText, so it is raised for the new text before the
    // page is drawn.
    filled->updateHint();
    caption(root, "filled, not focused: the hint stays raised, grey", {20, 258, 335, 14});

    // The error line needs room under the field, so the caption sits 78 below the field's top and
    // not 58, and the next field starts 120 further down, at 410.
    auto wrong = formField(root, "E-mail", 290);
    wrong->setText("ann.lee@");
    wrong->updateHint();
    wrong->setError("Please enter a valid e-mail address");
    caption(root, "with an error line, right-aligned under the field", {20, 368, 335, 14});

    auto border = formField(root, "Card name", 410);
    // Set before activation, so the flag is already on when the hint is raised.
    border->hintOnBorder = true;
    border->activateTextField();
    caption(root, "hint on the border (no screen uses it yet)", {20, 468, 335, 14});

    auto password = formField(root, "Password", 500);
    password->setSecureTextEntry(true);
    password->setText("secret1");
    password->updateHint();
    auto side = make<UIView>(CGRect{0, 0, 40, 56});
    // The eye is centred in height, 16 + 24 + 16 = 56, and the 40-wide holder leaves 16 points
    // free to its right.
    auto eye = make<UIButton>(CGRect{0, 16, 24, 24});
    eye->setImage(RI::icon_eye_open(), UIControlState::normal);
    eye->setImage(RI::icon_eye_close(), UIControlState::selected);
    // Selected stands for hidden text and shows the closed eye, which matches the secure entry set
    // above.
    eye->setSelected(true);
    side->addSubview(eye);
    password->setRightView(side);
    password->setRightViewMode(UITextFieldViewMode::always);
    // The right view came after the layout pass in formField, so the field needs another one to
    // place it.
    password->layoutIfNeeded();
    caption(root, "password: hidden text, the closed eye at the right end", {20, 558, 335, 14});
    return page;
}

std::shared_ptr<UIView> codeBoxesPage()
{
    auto page = chain(make<UIView>(CGRect{0, 0, 375, 300})).bgColor(pageBackground);
    UIView& root = *std::shared_ptr<UIView>(page);
    // Each row pairs the digits to enter with its caption; the empty string leaves the boxes
    // untouched for the first sample.
    const std::vector<std::pair<std::string, std::string>> rows{
        {"", "empty: the cursor in the first box"},
        {"12", "two digits: filled boxes grey, the cursor box blue"},
        {"123456", "full: six filled boxes, no cursor"}};
    CGFloat y = 20;
    for (const auto& [code, text] : rows) {
        auto row = Common::boxInputView();
        row->insertText(code);
        // The box view brings its own size, so only its position is worked out: half of the spare
        // width goes on each side. A row 300 wide would start at 37.5.
        CGFloat gap = (375 - row->frame().size.width) / 2;
        row->setFrame({gap, y, row->frame().size.width, row->frame().size.height});
        root.addSubview(row);
        caption(root, text, {20, y + 60, 335, 14});
        // The rows start at 20, 112 and 204. The last caption then ends at 204 + 60 + 14 = 278,
        // inside the page height of 300; a fourth row would need a taller page.
        y += 92;
    }
    return page;
}

} // namespace

int main(int argc, char** argv)
{
    // The eye of the password field is read by name from the app's resources.
    Bundle::setMain(Bundle::atPath(VORLIX_APP_RESOURCES));
    // The list is made inside the callback, which writePages calls only after it has checked the
    // arguments and made the folder. A wrong command line therefore builds no page. The exit
    // status is the one writePages returns.
    return gallery::writePages(argc, argv, outputScale, [] {
        std::vector<gallery::Page> pages{{"app-styled-views", styledViewsPage}, {"app-styled-text", styledTextPage},
                                         {"app-qr-code", qrPage}, {"app-form-fields", formFieldsPage},
                                         {"app-code-boxes", codeBoxesPage}};
        // Pages are moved out of the temporary list, which lives until the loop ends. They are
        // drawn and printed in the order they are added.
        for (auto& page : formPages()) {
            pages.push_back(std::move(page));
        }
        for (auto& page : linePages()) {
            pages.push_back(std::move(page));
        }
        return pages;
    });
}
