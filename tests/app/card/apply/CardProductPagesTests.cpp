// The two card-product pages (the card tab's offer and the add button's landing page) against
// the peer over loopback: their headers, the product picks with the header picture and the
// button colour, the way to the form with the asset pre-load, and the progress link and menu.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/card/apply/AddCardViewController.hpp"
#include "app/card/apply/ApplyCardViewController.hpp"
#include "app/card/apply/ApplyViewController.hpp"
#include "app/card/apply/CardProductHeader.hpp"
#include "app/card/apply/CardSelectCell.hpp"
#include "app/card/apply/CardsSelectView.hpp"
#include "app/card/apply/CommonCheckProgress.hpp"
#include "app/card/apply/EquityView.hpp"
#include "app/card/view/CardView.hpp"
#include "app/extensions/PicturePlaceholders.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIColorImage.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/menu/MenuView.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "devserver/pictures/PictureDrawing.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/JsonMapping.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/FundingTest.hpp"

#include <gtest/gtest.h>

namespace {

// These addresses go into the products' styles and are used again to deliver the pictures, so both
// uses have to match exactly.
const char* kBackground1 = "http://pictures.test/p1-background.png";
const char* kBackground2 = "http://pictures.test/p2-background.png";

// Products 1 and 2 carry a style and product 3 has none, which makes item 2 of the picker the case
// for every fallback. The types differ as well, PHYSICAL for the first and VIRTUAL for the others,
// so a progress link that still used the first product would show.
std::vector<CardTypeModel> products()
{
    // The backslashes stay in the raw text on purpose: the style is placed inside a JSON string,
    // and its quotes must still be escaped when the outer list is parsed.
    const std::string style1 = R"({\"background\":\")" + std::string(kBackground1) + R"(\",\"button_color\":\"#FF123456\"})";
    const std::string style2 = R"({\"background\":\")" + std::string(kBackground2) + R"(\",\"button_color\":\"#FF0F4CA7\"})";
    return listFromJSON<CardTypeModel>(
        Json::parse(R"([{"id":1,"name":"Vorlix Black","type":"PHYSICAL","feeIssuing":"9.9","styleConfig":")" + style1 +
                    R"("},{"id":2,"name":"Vorlix Blue","type":"VIRTUAL","feeIssuing":"5","styleConfig":")" + style2 +
                    R"("},{"id":3,"name":"Vorlix Basic","type":"VIRTUAL","feeIssuing":"1"}])")
            .value_or(Json()));
}

// The button's colour is read from the first pixel of its background image, without the alpha. A
// button with no image gives 0, the same value as black, so black would be a poor colour to test
// with.
std::uint32_t normalColor(const UIButton& button)
{
    auto image = button.backgroundImage(UIControlState::normal);
    return image ? image->colorAt(0, 0).rgb() : 0;
}

// Each test starts with a plain opener at the root of the navigation stack. The pages are pushed
// above it, so popping them has a known screen to end on.
class CardProductPagesTest : public FundingTest {
protected:
    void SetUp() override
    {
        FundingTest::SetUp();
        // The sign-in filled the asset cache and its fetch is answered: no fetch of the asset list
        // is in flight when a test counts them.
        ASSERT_FALSE(AssetsManager::manager().assets.empty());
        opener = make<UIViewController>();
        navigation = make<BaseNavigationViewController>(opener);
        window->setRootViewController(navigation);
        drain();
    }

    // The products are handed over before the push, so the page has them by the time it is shown.
    // The layout after the drain makes the header's frames and the picker ready to read.
    template <class Page>
    std::shared_ptr<Page> show(std::vector<CardTypeModel> cardTypes = products())
    {
        auto page = make<Page>();
        page->cardTypes = std::move(cardTypes);
        navigation->pushViewController(page, false);
        drain();
        page->view()->layoutIfNeeded();
        return page;
    }
    static std::shared_ptr<CardsSelectView> picker(const std::shared_ptr<UIViewController>& page)
    {
        return find<CardsSelectView>(page->view());
    }
    // The strip is laid out before the tap so that its cells are in place, and the drain
    // afterwards lets the choice reach the page. Items count from 0, so item 2 is the product with
    // id 3.
    void pick(const std::shared_ptr<UIViewController>& page, int item)
    {
        picker(page)->collection()->layoutIfNeeded();
        list_drivers::tapItem(picker(page)->collection(), {0, item});
        drain();
    }
    // This asks the card view on screen, not the controller, so a page that changed its current
    // product without redrawing the card would be caught.
    static std::optional<std::int64_t> shownProduct(const std::shared_ptr<UIViewController>& page)
    {
        const auto& type = find<CardView>(page->view())->cardType();
        return type ? std::optional(type->id) : std::nullopt;
    }
    // The header picture is taken to be the first subview of the table header, behind the rest.
    // Putting another view in front of it in that list breaks this helper: the cast then gives
    // null, or another picture is checked.
    static std::shared_ptr<UIImageView> background(const std::shared_ptr<BaseTableViewController>& page)
    {
        return std::dynamic_pointer_cast<UIImageView>(page->tableHeaderView->subviews().front());
    }
    // The result is null whenever another kind of screen is on top, so the tests also use it as a
    // yes or no.
    std::shared_ptr<AddCardViewController> formOnTop() const
    {
        return std::dynamic_pointer_cast<AddCardViewController>(navigation->topViewController());
    }
    // The whole stack is counted, since a form pushed twice would hide its double underneath the
    // top one.
    std::size_t forms() const
    {
        std::size_t count = 0;
        for (const auto& screen : navigation->viewControllers()) {
            count += std::dynamic_pointer_cast<AddCardViewController>(screen) ? 1 : 0;
        }
        return count;
    }
    // Delivers a picture for every load of that address.
    static void deliverPicture(const std::string& url)
    {
        // The colour of the picture does not matter, as the tests ask just whether an image is
        // there.
        RemoteImageLoader::shared().deliver(URL::fromString(url).value(), asImage(UIColor::red()));
    }

    // The opener is kept so that tests can compare it with the top screen after a pop.
    std::shared_ptr<UIViewController> opener;
    std::shared_ptr<BaseNavigationViewController> navigation;
};

// The configured colour carries its alpha in the first two digits: "#FF0F4CA7" is opaque 0F4CA7.
// Transparent, white, empty and malformed values all have to end in the theme colour, or the
// button could not be told from the sheet.
TEST(CardProductButtonColor, IsTheStylesColourOnlyWhenItIsReadableOnTheSheet)
{
    struct Case {
        std::optional<std::string> buttonColor; // none: no style at all
        UIColor expected;
    };
    // This always yields a style. Without a colour the field keeps the record's own default, which
    // is a different case from having no style and is checked separately below.
    auto styled = [](std::optional<std::string> color) -> std::optional<CardStyleInfo> {
        CardStyleInfo style;
        if (color) {
            style.button_color = *color;
        }
        return style;
    };
    // The last case shows that the leading # is optional: "FF123456" still gives 123456.
    for (const Case& c : {Case{"#FF0F4CA7", UIColor::fromRGB(0x0F4CA7)}, Case{"", Color::theme()},
                          Case{"zz", Color::theme()}, Case{"#00FFFFFF", Color::theme()},
                          Case{"#FFFFFFFF", Color::theme()}, Case{" ffffffff", Color::theme()},
                          Case{"FF123456", UIColor::fromRGB(0x123456)}}) {
        EXPECT_EQ(productButtonColor(styled(c.buttonColor)).rgb(), c.expected.rgb()) << c.buttonColor.value_or("-");
    }
    EXPECT_EQ(productButtonColor(styled(std::nullopt)).rgb(), Color::theme().rgb()) << "the record's default";
    EXPECT_EQ(productButtonColor(std::nullopt).rgb(), Color::theme().rgb()) << "no style";
}

TEST(CheckProgress, HandsTheRouterTheProgressAddressOfTheType)
{
    // Without a card id the cardId parameter is left out altogether, not sent empty. The check
    // looks at the end of the address, so the host in front of it may vary, and value_or turns a
    // missing address into a plain failure.
    Common::checkProgress(std::nullopt, "T");
    EXPECT_TRUE(Router::lastRoutedUrlForTesting().value_or("").ends_with("/mobile_web/process/?type=T"));
    Common::checkProgress("123", "T");
    EXPECT_TRUE(Router::lastRoutedUrlForTesting().value_or("").ends_with("/mobile_web/process/?cardId=123&type=T"));
}

// The header, benefits, picker and button must all follow one current product, so each is read
// separately after every pick.
TEST_F(CardProductPagesTest, TheOfferStartsOnTheFirstProductUnderItsPictureAndColour)
{
    auto offer = show<ApplyCardViewController>();
    // The card's height is measured because it depends on the screen's width, and the expected
    // header height is built on it.
    const CGFloat face = find<CardView>(offer->view())->frame().size.height;
    // The 91 points scaled by the width are the picker's height; the other terms do not scale with
    // it.
    EXPECT_EQ(offer->tableHeaderView->frame().size.height, statusBarHeight() + face + 91 * widthScale() + 414);
    // At 375 points the scale is 1 and the total is fixed: 680 - 91 - 414 leaves 175 for the card.
    if (screenWidth() == 375) {
        EXPECT_EQ(offer->tableHeaderView->frame().size.height, statusBarHeight() + 680);
    }
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(offer->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);
    EXPECT_EQ(shownProduct(offer), 1);
    ASSERT_TRUE(offer->currentCardType());
    EXPECT_EQ(offer->currentCardType()->id, 1);
    EXPECT_EQ(find<EquityView>(offer->view())->cardType()->id, 1);
    EXPECT_EQ(picker(offer)->selectIndex, 0);
    auto apply = findButton(offer->view(), "Apply");
    ASSERT_TRUE(apply);
    EXPECT_EQ(normalColor(*apply), 0x123456u);

    // The address must be the one in product 1's style, as the loader matches deliveries by
    // address.
    deliverPicture(kBackground1);
    EXPECT_TRUE(background(offer)->image());

    // Product 2, then product 3, which has no style: its header is black and Apply the theme's.
    pick(offer, 1);
    EXPECT_EQ(offer->currentCardType()->id, 2);
    EXPECT_EQ(find<EquityView>(offer->view())->cardType()->id, 2);
    // The button found before the pick is read again, so the page has to recolour that button in
    // place; replacing it with a new one would fail here.
    EXPECT_EQ(normalColor(*apply), 0x0F4CA7u);
    deliverPicture(kBackground2);
    EXPECT_TRUE(background(offer)->image());
    // Product 2's picture has just been shown, so an image left over from it would be seen in the
    // check below.
    pick(offer, 2);
    EXPECT_EQ(shownProduct(offer), 3);
    EXPECT_FALSE(background(offer)->image()) << "the previous product's picture is cleared";
    EXPECT_EQ(normalColor(*apply), Color::theme().rgb());

    // "Check progress" passes the current product's type.
    synthetic_touches::tap(findButton(offer->view(), "Check progress"));
    drain();
    EXPECT_TRUE(Router::lastRoutedUrlForTesting().value_or("").ends_with("/mobile_web/process/?type=VIRTUAL"));
}

// The offer's first opening with the peer's pictures: each product's thumbnail shows a grey card
// while its picture is on its way, then the picture in that very cell, fitted whole into its
// box.
TEST_F(CardProductPagesTest, EachThumbnailShowsAPlaceholderUntilItsPictureLandsInItsCell)
{
    RemoteImageLoader::shared().interceptRequestsForTesting(false); // the peer's own pictures
    const std::string black = "/files/cards/black-mini.png";
    const std::string blue = "/files/cards/blue-mini.png";
    // The answer for the black card is scripted before the page is shown, because the page's cells
    // start their loads. It is held until releaseHeld, while the blue one is answered at once,
    // which leaves one thumbnail waiting beside one that is finished.
    server.script("GET", black, Answer::raw(200, devserver::drawPicture("cards/black-mini.png").value(), "image/png").held());
    // Builds a product whose small picture lives on the loopback peer. The style is JSON inside a
    // JSON string, so its quotes stay escaped.
    const auto product = [&](int id, const std::string& mini) {
        return R"({"id":)" + std::to_string(id) + R"(,"name":"P)" + std::to_string(id) + R"(","styleConfig":"{\"miniIcon\":\")" +
               server.baseURL() + mini + R"(\"}"})";
    };
    auto offer = show<ApplyCardViewController>(
        listFromJSON<CardTypeModel>(Json::parse("[" + product(1, black) + "," + product(2, blue) + "]").value_or(Json())));
    auto collection = picker(offer)->collection();
    collection->layoutIfNeeded();
    // The cells and their picture views are kept so that the test can check later that the same
    // objects are still in use.
    std::vector<std::shared_ptr<UICollectionViewCell>> cells;
    std::vector<std::shared_ptr<UIImageView>> thumbnails;
    for (int item : {0, 1}) {
        cells.push_back(collection->cellForItem({0, item}));
        ASSERT_TRUE(cells.back()) << item;
        // The width tells the thumbnail from the selection mark, which fills the whole cell and is
        // therefore wider than 80 points.
        thumbnails.push_back(find<UIImageView>(cells.back(), [](const UIImageView& view) { return view.frame().width() < 80; }));
        ASSERT_TRUE(thumbnails.back()) << item;
        EXPECT_EQ(thumbnails.back()->contentMode, UIViewContentMode::scaleAspectFit) << item;
    }
    // The black request must have reached the peer before it is released, as the peer can hold
    // back just what it has received.
    ASSERT_TRUE(waitFor([&] { return requestsTo(black).size() == 1; }));
    // Two loads were started, so one left in flight means that the blue picture is done and the
    // held black one is not.
    ASSERT_TRUE(waitFor([] { return RemoteImageLoader::shared().loadsInFlight() == 1; })) << "the blue card arrives";
    EXPECT_EQ(thumbnails[0]->image(), cardThumbnailPlaceholder()) << "the black card on its way";
    ASSERT_TRUE(thumbnails[1]->image());
    // The image keeps its full 327 by 175 size; the content mode asserted above shrinks it for
    // display without cropping.
    EXPECT_EQ(thumbnails[1]->image()->size(), (CGSize{327, 175}));

    server.releaseHeld();
    // With no load left in flight, the drain that follows lets the picture reach its view before
    // it is read.
    ASSERT_TRUE(waitFor([] { return RemoteImageLoader::shared().loadsInFlight() == 0; }));
    drain();
    // The pointers are compared: reloading the strip could put another cell here, and the picture
    // would then not have landed in the cell that was waiting for it.
    EXPECT_EQ(collection->cellForItem({0, 0}), cells[0]) << "the cell on display";
    ASSERT_TRUE(thumbnails[0]->image());
    EXPECT_EQ(thumbnails[0]->image()->size(), (CGSize{327, 175}));
}

// An empty product list leaves the page without a current product, and neither button may then
// open a form or route an address.
TEST_F(CardProductPagesTest, WithoutProductsTheHeaderStaysBlackAndBothButtonsDoNothing)
{
    for (bool landing : {false, true}) {
        SCOPED_TRACE(landing ? "landing page" : "offer");
        std::shared_ptr<BaseTableViewController> page;
        if (landing) {
            page = show<ApplyViewController>({});
        } else {
            page = show<ApplyCardViewController>({});
        }
        EXPECT_FALSE(background(page)->image());
        EXPECT_EQ(background(page)->backgroundColor(), UIColor::black());
        EXPECT_EQ(picker(page)->collection()->numberOfItems(0), 0);
        // The router remembers its last address from earlier taps, so the test compares it before
        // and after instead of expecting none.
        const auto routed = Router::lastRoutedUrlForTesting();
        // The button's title differs between the pages; on the landing page "Apply" is a label,
        // not the button.
        synthetic_touches::tap(findButton(page->view(), landing ? "Apply immediately" : "Apply"));
        synthetic_touches::tap(findButton(page->view(), "Check progress"));
        drain();
        EXPECT_EQ(navigation->topViewController(), page);
        EXPECT_EQ(Router::lastRoutedUrlForTesting(), routed);
        // Going back to the opener gives the second round the same start as the first.
        navigation->popToRootViewController(false);
        drain();
    }
}

// The form needs the asset list. With a filled cache the page pushes it directly; with an empty
// one it fetches first and pushes when the answer comes. Since the form makes a fetch of its own,
// the expected totals are one more in the first case and two more in the second.
TEST_F(CardProductPagesTest, BothPagesOpenOneFormForTheShownProductAfterAtMostOneAssetFetchOfTheirOwn)
{
    const std::string assetList = "/asset/list";
    for (bool landing : {false, true}) {
        SCOPED_TRACE(landing ? "landing page" : "offer");
        const char* button = landing ? "Apply immediately" : "Apply";
        std::shared_ptr<BaseTableViewController> page;
        if (landing) {
            page = show<ApplyViewController>();
        } else {
            page = show<ApplyCardViewController>();
        }
        // Product 3 is picked so that the id on the form proves it follows the pick and not the
        // first product.
        pick(page, 2);

        // A filled cache: the form at once, without the indicator; the form itself reads the
        // balances afresh as it appears (one fetch of its own, answered before it goes).
        auto fetches = requestsTo(assetList).size();
        synthetic_touches::tap(findButton(page->view(), button));
        drain();
        // The form is expected after a drain, before any wait for the peer, which shows that the
        // page did not fetch first.
        ASSERT_TRUE(formOnTop());
        EXPECT_EQ(formOnTop()->cardType->id, 3);
        ASSERT_TRUE(waitForAnswers(assetList, fetches + 1));
        drain();
        // The exact count rules out a fetch by the page in addition to the form's own.
        EXPECT_EQ(requestsTo(assetList).size(), fetches + 1);
        // This pops the form alone, so the second half taps the same page again.
        navigation->popViewController(false);
        drain();
        fetches = requestsTo(assetList).size();

        // An empty cache: the indicator, one fetch however often the button is tapped, one form.
        AssetsManager::manager().assets.clear();
        // The answer is held so that the second tap falls while the first fetch is still open;
        // with a quick answer the test could not show that the tap is ignored.
        server.script("GET", assetList, Answer::envelope(200, "", server.sandbox().assets(email)).held());
        synthetic_touches::tap(findButton(page->view(), button));
        synthetic_touches::tap(findButton(page->view(), button));
        drain();
        // The indicator belongs to the page's own view, and it must be gone once the form is
        // pushed.
        EXPECT_TRUE(ToastCenter::shared().toastActivityView(*page->view()));
        EXPECT_FALSE(formOnTop());
        // The peer holds only what it has received: the fetch is there before it is let go.
        ASSERT_TRUE(waitFor([&] { return requestsTo(assetList).size() == fetches + 1; }));
        server.releaseHeld();
        ASSERT_TRUE(waitForAnswers(assetList, fetches + 1));
        drain();
        // The count covers the whole stack, so a form pushed by the second tap would be found even
        // under the first.
        EXPECT_EQ(forms(), 1u);
        EXPECT_FALSE(ToastCenter::shared().toastActivityView(*page->view()));
        // The page's one fetch, then the form's own as it appears.
        ASSERT_TRUE(waitForAnswers(assetList, fetches + 2));
        drain();
        EXPECT_EQ(requestsTo(assetList).size(), fetches + 2);
        navigation->popToRootViewController(false);
        drain();
    }
}

// The user leaves while the asset list is still on its way. The late answer must neither keep the
// page alive nor push a form on the opener.
TEST_F(CardProductPagesTest, APageGoneBeforeTheFetchEndsPushesNothing)
{
    auto page = show<ApplyViewController>();
    AssetsManager::manager().assets.clear();
    server.script("GET", "/asset/list", Answer::envelope(200, "", server.sandbox().assets(email)).held());
    const auto fetches = requestsTo("/asset/list").size();
    synthetic_touches::tap(findButton(page->view(), "Apply immediately"));
    drain();
    // The fetch has to be on its way before the page is popped; otherwise the test would cover a
    // fetch that was never made.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/asset/list").size() == fetches + 1; }));
    navigation->popToRootViewController(false);
    drain();
    // The stack let go of the page with the pop and the drain, so the local pointer should be the
    // last owner. If the open fetch held the page strongly, the weak pointer would not have
    // expired after the reset.
    std::weak_ptr<ApplyViewController> gone = page;
    page.reset();
    EXPECT_TRUE(gone.expired());
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers("/asset/list", fetches + 1));
    drain();
    // The drain has run whatever the answer started, so a form pushed late would be on top by now.
    EXPECT_EQ(navigation->topViewController(), opener);
}

TEST_F(CardProductPagesTest, TheLandingPageShowsThePickedProductAndItsMenuOnlyThroughMoreAction)
{
    auto landing = show<ApplyViewController>();
    const CGFloat face = find<CardView>(landing->view())->frame().size.height;
    // The landing page puts another 152 points into its header, so its height differs from the
    // offer's.
    EXPECT_EQ(landing->tableHeaderView->frame().size.height, statusBarHeight() + face + 152 + 91 * widthScale() + 272);
    // At 375 points this is 175 + 152 + 91 + 272 = 690 below the status bar.
    if (screenWidth() == 375) {
        EXPECT_EQ(landing->tableHeaderView->frame().size.height, statusBarHeight() + 690);
    }
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(findLabel(landing->view(), "Apply"));
    EXPECT_FALSE(find<UIButton>(landing->view(), [](const UIButton& b) { return b.currentImage() == RI::icon_more(); }))
        << "the more button is never seen";

    deliverPicture(kBackground1);
    EXPECT_TRUE(background(landing)->image());
    // The pick comes after product 1's picture is shown, so the empty background checked below
    // must come from clearing it.
    pick(landing, 2);
    EXPECT_EQ(shownProduct(landing), 3);
    EXPECT_EQ(find<EquityView>(landing->view())->cardType()->id, 3);
    EXPECT_FALSE(background(landing)->image()) << "no picture of another product behind product 3";
    auto apply = findButton(landing->view(), "Apply immediately");
    EXPECT_EQ(normalColor(*apply), Color::theme().rgb());
    synthetic_touches::tap(findButton(landing->view(), "Check progress"));
    drain();
    EXPECT_TRUE(Router::lastRoutedUrlForTesting().value_or("").ends_with("/mobile_web/process/?type=VIRTUAL"));
    // The progress link may have put a screen on top; the menu and Back checks need the landing
    // page there again.
    navigation->popToViewController(landing, false);
    drain();

    // The menu: built once, three rows in order, its list under the top bar at the right.
    landing->moreAction();
    drain();
    auto menu = find<MenuView>(navigation->view());
    ASSERT_TRUE(menu);
    const CGRect list = menu->table()->frame();
    // The list keeps 10 points from the right edge and starts below the 44-point bar that follows
    // the status bar.
    EXPECT_EQ(list.origin.x, screenWidth() - list.size.width - 10);
    EXPECT_EQ(list.origin.y, statusBarHeight() + 44);
    ASSERT_EQ(menu->numberOfRowsInSection(*menu->table(), 0), 3);
    std::vector<CGFloat> rows;
    for (const char* title : {"Progress query", "Recommended gifts", "Q&A"}) {
        auto label = findLabel(menu, title);
        ASSERT_TRUE(label) << title;
        // Each label's frame is relative to its own row, so the positions are converted to the
        // menu's coordinates before they can be compared.
        rows.push_back(label->convertPoint(CGPoint{}, menu.get()).y);
    }
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    // The second call comes while the menu is still open, so a newly built one would be counted
    // beside it.
    landing->moreAction();
    drain();
    EXPECT_EQ(findAll<MenuView>(navigation->view()).size(), 1u) << "the same menu again";

    // Back pops the page.
    menu->hideMenu();
    RunLoop::main().advance(1);
    drain();
    // Back has no title to search for, so it is found by its image.
    synthetic_touches::tap(find<UIButton>(landing->view(), [](const UIButton& b) { return b.currentImage() == RI::icon_back_alpha(); }));
    drain();
    EXPECT_EQ(navigation->topViewController(), opener);
}

// Both pages in each language, with a picture of each for the gallery.
TEST_F(CardProductPagesTest, BothPagesShowTheirButtonsAndTheFirstProductInEachLanguage)
{
    for (const char* language : {"en", "zh-Hans"}) {
        SCOPED_TRACE(language);
        // The language is set before the page is built, so its texts are looked up in that
        // language.
        Localized::manager().setLanguage(language);
        auto offer = show<ApplyCardViewController>();
        // The titles are compared through RS, not as literals, so the same checks serve both
        // languages.
        EXPECT_TRUE(findButton(offer->view(), RS::apply()));
        EXPECT_TRUE(findButton(offer->view(), RS::check_Progress()));
        EXPECT_EQ(shownProduct(offer), 1);
        galleryPicture(*window, home(), std::string("card-offer-") + language);
        navigation->popToRootViewController(false);
        drain();

        auto landing = show<ApplyViewController>();
        EXPECT_TRUE(findLabel(landing->view(), RS::apply()));
        EXPECT_TRUE(findButton(landing->view(), RS::apply_Immediately()));
        EXPECT_TRUE(findButton(landing->view(), RS::check_Progress()));
        EXPECT_EQ(shownProduct(landing), 1);
        galleryPicture(*window, home(), std::string("card-apply-landing-") + language);
        navigation->popToRootViewController(false);
        drain();
    }
    // If the language switch had no effect, both rounds would still agree with RS and pass in
    // English; this line catches that.
    EXPECT_NE(RS::apply(), "Apply") << "the second round was in Chinese";
}

} // namespace
