// Pictures of the small label views with the real fonts, for a person to look at: icon buttons
// and inline icon rows, caption/value pairs, badges, pills and tip boxes in both languages.
#include "app/base/ImageTextView.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/base/view/HorizonalTitleValueView.hpp"
#include "app/base/view/TitleValueLabelView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/ScreenTest.hpp"

namespace {

class SmallLabelViewsGalleryTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The board is created after the base SetUp because it hangs on root. It covers the whole
        // root view, so each picture has the same plain background.
        board = chain<UIView>().bgColor(Color::background()).asChildOf(*root->view());
        board->setFrame(root->view()->bounds());
    }

    // Places the view at the left margin under the previous one; views sized by constraints
    // take the given width (0: their own fitting width).
    void add(const std::shared_ptr<UIView>& view, CGFloat width = 0, CGFloat x = 20)
    {
        board->addSubview(view);
        // With no width given, the view must already have its size when it gets here. A view that
        // still has an empty frame would be placed but not seen.
        CGSize size = view->frame().size;
        if (width > 0) {
            size = {width, view->systemLayoutSizeFitting({width, 0}, 1000, 50).height};
        }
        view->setFrame({x, y, size.width, size.height});
        // The next view starts 14 below this one: a view of height 40 placed at 60 moves y to 114.
        // Views are therefore stacked in the order in which they are added.
        y += size.height + 14;
    }

    std::shared_ptr<UIView> board;
    CGFloat y = 60;
};

TEST_F(SmallLabelViewsGalleryTest, ImageTextViewsAndPairs)
{
    auto operation = make<ImageTextView>(UIImage::filled(Color::theme(), {42, 42}, 3), "Freeze the card now",
                                         CommonViewPosition::top, CGSize{42, 42}, Color::text(),
                                         UIFontExt::roboto(14), 8, 2, 72);
    // The alignment is set on the label itself, as the constructor call does not pass one. It
    // matters once the text takes more than one line.
    operation->textL()->setTextAlignment(NSTextAlignment::center);
    add(operation);
    // Image, text and sizes stay the same in all four views, so the side of the image is the only
    // difference to look for.
    for (auto side : {CommonViewPosition::left, CommonViewPosition::right, CommonViewPosition::top,
                      CommonViewPosition::bottom}) {
        add(make<ImageTextView>(UIImage::filled(Color::orangeText(), {20, 20}, 3), "Wallet balance", side,
                                CGSize{20, 20}, Color::text(), UIFontExt::system(14), 6));
    }
    // The pairs are laid out by constraints, so each is given a width of 335 and add() works out
    // the height.
    add(make<HorizonalTitleValueView>("Amount", "1,250.00 USDT",
                                      HorizonalTitleValueViewOptions{.rightAlign = NSTextAlignment::right}),
        335);
    add(make<HorizonalTitleValueView>("Fee", "1.00 USDT",
                                      HorizonalTitleValueViewOptions{.spacing = 10, .isGreaterThanOrEqualTo = true,
                                                                     .leftFont = UIFontExt::system(12)}),
        335);
    add(make<TitleValueLabelView>("ALEX WONG", "Card holder"), 335);
    // With no side margin and both lines aligned left, the texts start at the edge of the view,
    // which sets this pair apart from the one above with its default options.
    add(make<TitleValueLabelView>("12/29", "Expiry",
                                  TitleValueLabelViewOptions{.sideMargin = 0,
                                                             .topAlign = NSTextAlignment::left,
                                                             .bottomAlign = NSTextAlignment::left}),
        335);
    galleryPicture(*window, home(), "image-text-and-pairs");
}

TEST_F(SmallLabelViewsGalleryTest, BadgesPillsAndTipBoxes)
{
    auto badge = [](const std::string& text, UIEdgeInsets edge, const UIColor& background, CGFloat radius,
                    const UIFont& font = UIFontExt::medium(12)) {
        // The type is written out because the chain calls return a builder, which turns into the
        // label on assignment. With auto the variable would hold the builder instead.
        std::shared_ptr<EdgeLabel> label = chain<EdgeLabel>()
                                               .text(text)
                                               .font(font)
                                               .textColor(Color::text())
                                               .bgColor(background)
                                               .cornerRadius(radius)
                                               .edge(edge);
        return label;
    };
    // The badges are added without a width, so each appears at the size it took from its text and
    // edge.
    add(badge("Active", {0, 15, 0, 15}, Color::lightBackground(), 10));
    add(badge("Default", {0, 5, 0, 5}, Color::lightTheme(), 2));
    add(badge("59s", {2, 4, 2, 4}, Color::lightBackground(), 4));
    auto amount = badge("1,000.00 USDT", {0, 24, 0, 24}, Color::lightBackground1(), 28, UIFontExt::roboto_bold(18));
    // The width the label found for itself is kept and only the height is raised to 56. The radius
    // of 28 is half of that, which makes both ends full half circles.
    amount->setFrame({0, 0, amount->frame().width(), 56});
    add(amount);
    // These two are styled by EdgeLabel::label from the type alone, so they show the ready-made
    // look next to the hand-built badges.
    add(EdgeLabel::label(CommonTranscationType::buy()));
    add(EdgeLabel::label(CommonTranscationType::pending(false)));
    // A long text in each language shows how lines break with and without spaces between words.
    // numOfLines(0) below removes the limit on lines, so the whole text can appear.
    for (const std::string text :
         {"Send only USDT on the TRC20 network to this address. Other coins or networks will be lost and cannot "
          "be recovered. Deposits arrive after 20 confirmations.",
          "请仅向此地址发送 TRC20 网络的 USDT，发送其他币种或网络的资产将会丢失且无法找回。充值需 20 个网络确认后到账。"}) {
        std::shared_ptr<EdgeLabel> tip = chain<EdgeLabel>()
                                             .text(text)
                                             .font(UIFontExt::system(12))
                                             .textColor(Color::orangeText())
                                             .numOfLines(0)
                                             .bgColor(Color::lightBackground())
                                             .cornerRadius(6)
                                             .edge({10, 10, 10, 10});
        // The height is measured for a width of 335 and depends on how the text wraps there. It
        // has to be set before add(), which gets no width and takes the frame as it is.
        tip->setFrame({0, 0, 335, tip->sizeThatFits({335, 0}).height});
        add(tip);
    }
    galleryPicture(*window, home(), "badges-and-tips");
}

} // namespace
