/*
 * Builds three sample screens from fixed data, one function per screen, and hands them out as
 * pairs of a name and a function. The form and the card hang from a plain page view with a set
 * frame and share the helpers for the white card and the note below it. The popup needs a live
 * window instead, because a view controller presents it. Views are added to their parent before
 * they are constrained, since the constraints refer to the superview, and an unbroken vertical
 * chain of constraints gives each container its height.
 */
#include "examples/platform-gallery/LayoutPages.hpp"

#include "examples/platform-gallery/PageParts.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"

namespace gallery {

namespace {

const UIColor kBackground = UIColor::fromRGB(0xF2F2F7);
const UIColor kInk = UIColor::fromRGB(0x1C1C1E);
const UIColor kGrey = UIColor::fromWhite(0.45);
const UIColor kAccent = UIColor::fromRGB(0x2E6BE6);

// The card comes back already inside `parent` but without any constraints, so the caller can refer
// to the superview at once and must place and size it.
std::shared_ptr<UIView> whiteCard(UIView& parent)
{
    auto card = make<UIView>();
    card->setBackgroundColor(UIColor::white());
    card->layer()->cornerRadius = 12;
    parent.addSubview(card);
    return card;
}

// What the page should show, in a wrapping label under `above`, 16 from the sides.
void note(UIView& page, UIView& above, const std::string& value)
{
    // The last argument, 0, sets no limit on the number of lines, so the label wraps between its
    // side constraints. It has no bottom constraint and grows downwards with the text.
    auto label = text(page, value, UIFont::systemFont(11), kGrey, 0);
    label->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(above.snp().bottom()).offset(12);
        make.left().right().equalToSuperview().inset(16);
    });
}

// Rows of a name on the left and a value on the right, 48 high, with dividers; the card ends
// under the last row. The long value gives way (compression resistance 749) and is truncated.
std::shared_ptr<UIView> formPage()
{
    // The page has no superview to size it, so its frame is the fixed base that the constraints
    // inside are solved against. It must be tall enough for the card and the note: here the card
    // ends at 20 + 4 * 48 = 212 and the note starts at 224.
    auto page = make<UIView>(CGRect{0, 0, 375, 330});
    page->setBackgroundColor(kBackground);
    auto card = whiteCard(*page);
    card->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(20);
        make.left().right().equalToSuperview().inset(16);
    });
    const std::pair<const char*, const char*> rows[] = {{"Card holder", "Lin Wei"},
                                                         {"Billing address", "Flat 12, 88 Queen's Road Central, Hong Kong"},
                                                         {"Daily limit", "5,000.00 USD"},
                                                         {"Currency", "USD"}};
    // Holds the row above while a row is being built. It is null only for the first row, which
    // decides both what the row hangs from and whether it gets a divider.
    std::shared_ptr<UIView> previous;
    for (const auto& [name, value] : rows) {
        auto row = make<UIView>();
        card->addSubview(row);
        row->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().right().equalToSuperview();
            make.height().equalTo(48);
            if (previous) {
                make.top().equalTo(previous->snp().bottom());
            } else {
                make.top().equalToSuperview();
            }
        });
        auto nameLabel = text(*row, name, UIFont::systemFont(15), kGrey);
        auto valueLabel = text(*row, value, UIFont::systemFont(15, UIFontWeight::medium), kInk);
        valueLabel->setTextAlignment(NSTextAlignment::right);
        // One step below the usual 750 of the name label, so when both texts do not fit it is the
        // value that shrinks. With equal priorities the layout would be free to cut the name
        // instead.
        valueLabel->setContentCompressionResistancePriority(749, UILayoutConstraintAxis::horizontal);
        nameLabel->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalToSuperview().offset(16);
            make.centerY().equalToSuperview();
        });
        valueLabel->snp().makeConstraints([&](ConstraintMaker& make) {
            // An inequality, so a short value keeps its own width at the right edge and only a
            // long one reaches the 12 gap. In the 343 wide card a name of width w leaves the value
            // at most 343 - 16 - w - 12 - 16 = 299 - w.
            make.left().greaterThanOrEqualTo(nameLabel->snp().right()).offset(12);
            make.right().equalToSuperview().inset(16);
            make.centerY().equalToSuperview();
        });
        // The divider lies along the top of each row but the first, so four rows get three
        // dividers and none touches the card's upper or lower edge.
        if (previous) {
            auto divider = make<UIView>();
            divider->setBackgroundColor(UIColor::fromWhite(0.88));
            row->addSubview(divider);
            divider->snp().makeConstraints([&](ConstraintMaker& make) {
                make.left().equalToSuperview().offset(16);
                make.right().top().equalToSuperview();
                make.height().equalTo(0.5);
            });
        }
        // Moved on only after the row and its divider are done, because the code above still needs
        // the row before this one.
        previous = row;
    }
    // Adds to the constraints made at the start. After the loop `previous` is the last row, so its
    // bottom becomes the card's; this relies on the list having at least one row.
    card->snp().makeConstraints([&](ConstraintMaker& make) { make.bottom().equalTo(previous); });
    note(*page, *card,
         "Form rows by constraints: names keep their width, values are right-aligned 16 from the edge; the "
         "long address gives way and is truncated; the card ends under its last row.");
    return page;
}

// A card of title/value pairs in two columns split at the centre line; its height is its fitting
// height at the page width less 32.
std::shared_ptr<UIView> cardPage()
{
    auto page = make<UIView>(CGRect{0, 0, 375, 300});
    page->setBackgroundColor(kBackground);
    auto card = whiteCard(*page);
    auto heading = text(*card, "Virtual card", UIFont::systemFont(18, UIFontWeight::semibold), kInk);
    heading->snp().makeConstraints([&](ConstraintMaker& make) { make.left().top().equalToSuperview().offset(16); });
    auto band = make<UIView>();
    band->setBackgroundColor(kAccent);
    band->layer()->cornerRadius = 2;
    card->addSubview(band);
    band->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(heading);
        // The first pairs hang from this band, so its place and height count towards the fitted
        // height of the card.
        make.top().equalTo(heading->snp().bottom()).offset(6);
        make.size().equalTo(CGSize{32, 4});
    });
    const std::pair<const char*, const char*> pairs[] = {
        {"Card number", "•••• 4821"}, {"Expires", "09/29"}, {"Holder", "Lin Wei"}, {"Status", "Active"},
        {"Funded from", "USD wallet"}, {"Monthly spend", "1,204.50"}};
    // The lowest view so far in each column. Both columns start under the band, and then each pair
    // hangs from the value above it in its own column: pair 2 from pair 0, pair 3 from pair 1.
    std::shared_ptr<UIView> above[2] = {band, band};
    std::shared_ptr<UIView> last;
    for (int i = 0; i < 6; ++i) {
        int column = i % 2;
        auto title = text(*card, pairs[i].first, UIFont::systemFont(12), kGrey);
        auto value = text(*card, pairs[i].second, UIFont::systemFont(16, UIFontWeight::medium), kInk);
        title->snp().makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(above[column]->snp().bottom()).offset(16);
            if (column == 0) {
                make.left().equalToSuperview().offset(16);
                // The columns stay 8 clear of the centre on both sides. In a 343 wide card the
                // centre is at 171.5, so the left column ends by 163.5 and the right one starts at
                // 179.5.
                make.right().lessThanOrEqualTo(card->snp().centerX()).offset(-8);
            } else {
                make.left().equalTo(card->snp().centerX()).offset(8);
                make.right().lessThanOrEqualToSuperview().inset(16);
            }
        });
        value->snp().makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(title->snp().bottom()).offset(2);
            make.left().equalTo(title);
            // The same right limits as for the title, written as one expression: 8 before the
            // centre line for the left column, 16 before the card's edge for the right one.
            make.right().lessThanOrEqualTo(column == 0 ? card->snp().centerX() : card->snp().right())
                .offset(column == 0 ? -8 : -16);
        });
        above[column] = value;
        last = value;
    }
    // Closes the chain from the card's top to its bottom, without which the fitting height would
    // not follow the content. The last pair is always in a lowest row, and the columns use the
    // same fonts, so one constraint serves both.
    last->snp().makeConstraints([&](ConstraintMaker& make) { make.bottom().equalToSuperview().inset(16); });

    // The width has to be fixed before measuring, because fitting to the compressed size would
    // otherwise draw the card in to its content. 343 is the page's 375 less 16 on each side.
    card->snp().makeConstraints([&](ConstraintMaker& make) { make.width().equalTo(343); });
    CGSize fitted = card->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize);
    card->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().top().equalToSuperview().offset(16);
        // The measured height is stored as a plain number, so text changed after this point would
        // not resize the card.
        make.height().equalTo(fitted.height);
    });
    note(*page, *card,
         "A card 343 wide whose height is its fitting size: 16 + heading + 6 + band + three pairs + 16; "
         "the second column starts 8 right of the centre line.");
    return page;
}

// A popup built by constraints, presented as an alert: the presenter gives it its width, and its
// fitting height is that of the message wrapped at that width.
std::shared_ptr<UIView> popupPage()
{
    auto window = make<UIWindow>();
    auto screen = make<UIViewController>();
    screen->view()->setBackgroundColor(kBackground);
    window->setRootViewController(screen);
    // The window is shown before anything is presented, so that the screen is already in a window
    // when the popup goes up over it.
    window->makeKeyAndVisible();

    auto popup = make<UIView>();
    popup->setBackgroundColor(UIColor::white());
    popup->layer()->cornerRadius = 14;
    auto badge = make<UIView>();
    badge->setBackgroundColor(kAccent);
    // Half of the 48 side set below, which makes the badge a circle; the two must change together.
    badge->layer()->cornerRadius = 24;
    popup->addSubview(badge);
    auto title = text(*popup, "Freeze this card?", UIFont::systemFont(18, UIFontWeight::semibold), kInk, 0);
    auto message = text(*popup,
                        "Payments online and in shops will be declined until you unfreeze it. Subscriptions "
                        "charged to this card may fail in the meantime.",
                        UIFont::systemFont(14), kGrey, 0);
    title->setTextAlignment(NSTextAlignment::center);
    message->setTextAlignment(NSTextAlignment::center);
    auto button = make<UIButton>();
    button->setTitle("Freeze", UIControlState::normal);
    button->setTitleColor(UIColor::white(), UIControlState::normal);
    button->setBackgroundColor(kAccent);
    button->layer()->cornerRadius = 10;
    popup->addSubview(button);

    badge->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
        make.size().equalTo(CGSize{48, 48});
    });
    title->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(badge->snp().bottom()).offset(16);
        make.left().right().equalToSuperview().inset(20);
    });
    message->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(title->snp().bottom()).offset(8);
        make.left().right().equalTo(title);
    });
    button->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(message->snp().bottom()).offset(24);
        make.left().right().equalToSuperview().inset(20);
        make.height().equalTo(44);
        // Ends the chain that gives the popup its height: 24 + 48 + 16 + title + 8 + message + 24
        // + 44 + 20, that is 184 plus the two text heights. No width is set here, so those heights
        // depend on the width the popup is given.
        make.bottom().equalToSuperview().inset(20);
    });
    auto presenter = PopupPresentationController::create(popup, PopupPresentationController::Style::alert,
                                                         PopupPresentationController::Transition::fade);
    screen->present(presenter, false);
    // Lets the work queued by the presentation run before the window is returned, so the caller
    // gets the popup in place.
    RunLoop::main().runUntilIdle();
    return window;
}

} // namespace

// The functions are listed, not called, so no view or window is made until a page is asked for.
// The names are those promised in the header.
std::vector<Page> layoutPages()
{
    return {{"layout-form", formPage}, {"layout-card", cardPage}, {"layout-popup", popupPage}};
}

} // namespace gallery
