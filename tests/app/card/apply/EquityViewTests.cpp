// The card-product benefit block: tiles over the benefit count, the later of card and product
// deciding, a product without a style emptying the block, "More" with the whole list, the arrow
// and blank icons.
#include "app/card/apply/EquityView.hpp"
#include "app/card/view/MoreEquitiesSheet.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/popup/BasePopupViewGroup.hpp"
#include "devserver/catalogue/DemoState.hpp"
#include "devserver/catalogue/PeerTexts.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/JsonMapping.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/support/BottomSheetTest.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The style text of `count` benefits "T1"/"S1"..., icons at an address; none for -1.
std::string equityStyle(int count, const std::string& prefix = "")
{
    // A negative count gives no text at all, while 0 gives a style whose list is empty, so callers
    // can tell "no style" from "a style without benefits".
    if (count < 0) {
        return "";
    }
    // Made as an array from the start: a default json value is null, and a count of 0 would then
    // be dumped as null instead of [].
    auto list = nlohmann::json::array();
    for (int i = 1; i <= count; ++i) {
        list.push_back({{"icon", "https://cdn.example.com/b" + std::to_string(i) + ".png"},
                        {"title", prefix + "T" + std::to_string(i)},
                        {"subtitle", prefix + "S" + std::to_string(i)}});
    }
    return nlohmann::json{{"equitys", list}}.dump();
}

// The style is dumped to text first and then placed as a string inside the product's JSON, so the
// model has to decode it in two steps. If the parse yields nothing, a default model is used.
CardTypeModel equityProduct(int count, const std::string& prefix = "")
{
    return fromJSONText<CardTypeModel>(nlohmann::json{{"name", "P"}, {"styleConfig", equityStyle(count, prefix)}}.dump())
        .value_or(CardTypeModel{});
}

CardModel cardOf(int count, const std::string& prefix = "")
{
    return fromJSONText<CardModel>(nlohmann::json{{"cardId", 1}, {"styleConfig", equityStyle(count, prefix)}}.dump())
        .value_or(CardModel{});
}

// The parameter picks the phone: false is the notched one, 375 points wide, true the large one,
// 414 wide.
class EquityViewTest : public BottomSheetTest, public ::testing::WithParamInterface<bool> {
protected:
    DeviceProfile device() const override { return GetParam() ? DeviceProfile::largePhone() : DeviceProfile::notchedPhone(); }
    void SetUp() override
    {
        BottomSheetTest::SetUp();
        // Switched on before the block exists, so it covers each icon the tiles ask for; a test
        // can then end a request by hand with fail().
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
        block = make<EquityView>();
        // Only the origin is set; the size stays the one the view gave itself, which the first
        // test checks.
        block->setFrame({24, 100, block->frame().width(), block->frame().height()});
        root->view()->addSubview(block);
        window->layoutIfNeeded();
    }
    // Frames are current only after a layout pass, so one is run before the tiles are sorted by
    // their left edge. The order of findAll is not relied on.
    std::vector<std::shared_ptr<EquityItemView>> tiles()
    {
        window->layoutIfNeeded();
        auto all = findAll<EquityItemView>(block);
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->frame().minX() < b->frame().minX(); });
        return all;
    }
    // The titles "More" lists, in order; the sheet is closed again.
    std::vector<std::string> moreList()
    {
        synthetic_touches::tap(findButton(block, "More"));
        drain();
        std::vector<std::string> names;
        auto sheet = std::dynamic_pointer_cast<MoreEquitiesSheet>(popupOnScreen());
        if (!sheet) {
            // A marker instead of an empty list: a result of {} therefore means that a sheet did
            // open and had no rows.
            return {"no sheet"};
        }
        auto rows = findAll<MoreEquitiesItemView>(sheet);
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->frame().minY() < b->frame().minY(); });
        for (const auto& row : rows) {
            for (const auto& label : findAll<UILabel>(row)) {
                // Keeps the subtitles: of "T3" and "S3" only the second holds a capital S. A
                // prefix with a capital S would let the titles in too.
                if (label->text() && label->text()->find('S') != std::string::npos) {
                    names.push_back(*label->text());
                }
            }
        }
        // The sheet has to go before the next call, since tests call this several times on the
        // same block.
        tapBackdrop();
        return names;
    }

    std::shared_ptr<EquityView> block;
};

// The counts run over one block, so each round also checks that the tiles of the round before were
// replaced.
TEST_P(EquityViewTest, UpToFourTilesInListOrderWithTheGapOfFour)
{
    EXPECT_EQ(block->frame().size, (CGSize{screenWidth() - 48, 152}));
    EXPECT_TRUE(findLabel(block, "Credit Card Equity"));
    EXPECT_EQ(moreList(), std::vector<std::string>{}) << "before any assignment";

    // The block is the screen less 48, its insets take 2 * 16 and four tiles 4 * 62 = 248, which
    // leaves the screen less 328 for three gaps. At 375 points that is 47 / 3 = 15.67, at 414 it
    // is 86 / 3 = 28.67.
    const CGFloat gap = (screenWidth() - 328) / 3;
    for (int count : {0, 3, 4, 7}) {
        SCOPED_TRACE(count);
        block->setCardType(equityProduct(count));
        const auto shown = tiles();
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(std::min(count, 4)));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // The gap stays that of four tiles even when only three are shown, so the tiles start
            // at the left and do not spread out. The tolerance is there because a third of the
            // rest is seldom a whole number.
            EXPECT_NEAR(shown[i]->frame().minX(), 16 + static_cast<CGFloat>(i) * (62 + gap), 0.01);
            EXPECT_EQ(shown[i]->frame().minY(), 50);
            EXPECT_EQ(shown[i]->frame().size, (CGSize{62, 84}));
            EXPECT_TRUE(findLabel(shown[i], "T" + std::to_string(i + 1)));
        }
        std::vector<std::string> all;
        for (int i = 1; i <= count; ++i) {
            all.push_back("S" + std::to_string(i));
        }
        EXPECT_EQ(moreList(), all) << "the whole list, in order";
    }
    // Fixed numbers for the 375 point phone, as a check apart from the formula above. The last
    // round had 7 benefits, so four tiles are there to index.
    if (!GetParam()) {
        const auto shown = tiles();
        EXPECT_NEAR(shown[1]->frame().minX(), 93.67, 0.01);
        EXPECT_NEAR(shown[2]->frame().minX(), 171.33, 0.01);
        EXPECT_NEAR(shown[3]->frame().minX(), 249, 0.01);
    }
}

TEST_P(EquityViewTest, TheLaterAssignmentDecidesAndNoStyleEmptiesTheBlock)
{
    // The same product twice must replace the tiles; appending them would give four.
    block->setCardType(equityProduct(2));
    block->setCardType(equityProduct(2));
    EXPECT_EQ(tiles().size(), 2u) << "one set of tiles";

    block->setCard(cardOf(3, "c"));
    EXPECT_EQ(tiles().size(), 3u);
    // The prefix shows whose tile is left: "pT1" comes from the product, while a leftover of the
    // card would read "cT1".
    block->setCardType(equityProduct(1, "p"));
    ASSERT_EQ(tiles().size(), 1u);
    EXPECT_TRUE(findLabel(tiles()[0], "pT1"));

    // An absent model is ignored, unlike a model without a style, which clears the block further
    // down.
    block->setCardType(std::nullopt);
    block->setCard(std::nullopt);
    EXPECT_EQ(tiles().size(), 1u) << "nothing keeps everything";

    block->setCardType(equityProduct(-1));
    EXPECT_TRUE(tiles().empty()) << "a product without a style shows none of the last one's";
    EXPECT_TRUE(block->equities().empty());
    EXPECT_EQ(moreList(), std::vector<std::string>{});
    // Four tiles are put back first, so that the card without a style has something to clear.
    block->setCardType(equityProduct(4));
    block->setCard(cardOf(-1));
    EXPECT_TRUE(tiles().empty());
}

// Captions longer than a tile may spread beyond it, but never onto their neighbours.
TEST_P(EquityViewTest, LongCaptionsStayClearOfTheirNeighbours)
{
    block->setCardType(equityProduct(4, "Cashback on every purchase, no foreign fees "));
    const auto shown = tiles();
    ASSERT_EQ(shown.size(), 4u);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        // Labels are paired by their index in each tile, so a line is compared with the same line
        // next door; the two size checks guard that indexing.
        auto left = findAll<UILabel>(shown[i - 1]);
        auto right = findAll<UILabel>(shown[i]);
        ASSERT_EQ(left.size(), 2u);
        ASSERT_EQ(right.size(), 2u);
        for (std::size_t line = 0; line < 2; ++line) {
            EXPECT_FALSE(overlapOnScreen(*left[line], *right[line])) << "tiles " << i - 1 << " and " << i << ", line " << line;
        }
    }
}

TEST_P(EquityViewTest, TheArrowFollowsTheWordAndABlankIconKeepsTheLabelsInPlace)
{
    block->setCardType(equityProduct(2));
    // The second pass lays out a button that is already arranged, so an arrow placed relative to
    // its own last position would show up here.
    for (int pass = 0; pass < 2; ++pass) {
        block->setNeedsLayout();
        window->layoutIfNeeded();
        auto more = findButton(block, "More");
        ASSERT_TRUE(more);
        EXPECT_GT(more->imageView()->frame().minX(), more->titleLabel()->frame().maxX()) << pass;
        EXPECT_NEAR(more->frame().maxX(), block->bounds().width() - 16, 0.01);
    }

    // This must be the address equityStyle builds for the first benefit; it ends that tile's
    // request without an image.
    RemoteImageLoader::shared().fail(*URL::fromString("https://cdn.example.com/b1.png"));
    drain();
    const auto shown = tiles();
    ASSERT_EQ(shown.size(), 2u);
    auto icon = find<UIImageView>(shown[0]);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->image(), nullptr);
    // The icon keeps its 42 point square, centred in the 62 point tile: (62 - 42) / 2 = 10. The
    // first label then starts 8 below it, at 50.
    EXPECT_EQ(icon->frame(), (CGRect{10, 0, 42, 42}));
    EXPECT_NEAR(findLabel(shown[0], "T1")->frame().minY(), 50, 0.01);
    EXPECT_NEAR(findLabel(shown[0], "S1")->frame().minY(), 68, 0.01);
}

// The benefits the peer seeds for its products and the demo cards, in both languages, have
// captions that fit at their full size: none is drawn shrunk.
TEST_P(EquityViewTest, ThePeersCaptionsFitTheirTilesInBothLanguages)
{
    devserver::Sandbox sandbox;
    devserver::seedDemoState(sandbox);
    for (const auto language : {devserver::Language::english, devserver::Language::chinese}) {
        // Parsed anew for each language, because translateCatalogue changes the document in place
        // and the second language must start from the peer's own texts.
        auto products = nlohmann::json::parse(sandbox.cardProducts());
        auto cards = nlohmann::json::parse(sandbox.cards(devserver::demoEmail()));
        devserver::translateCatalogue(products, language);
        devserver::translateCatalogue(cards, language);
        std::vector<std::pair<std::string, std::optional<CardStyleInfo>>> styles;
        for (const auto& product : listFromJSON<CardTypeModel>(*Json::parse(products.dump()))) {
            styles.emplace_back(product.name, product.u_styleConfig);
        }
        for (const auto& card : listFromJSON<CardModel>(*Json::parse(cards.dump()))) {
            styles.emplace_back(card.name, card.u_styleConfig);
        }
        for (const auto& [name, style] : styles) {
            SCOPED_TRACE(name);
            // Without a style the block would be empty and the label loop below would pass without
            // checking anything.
            ASSERT_TRUE(style);
            // A bare product carries each style, so those of the cards go through the same setter
            // as those of the products.
            CardTypeModel product;
            product.u_styleConfig = style;
            block->setCardType(product);
            for (const auto& tile : tiles()) {
                for (const auto& label : findAll<UILabel>(tile)) {
                    EXPECT_LE(label->intrinsicContentSize().width, label->frame().width() + 0.01) << label->text().value_or("");
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(At375And414, EquityViewTest, ::testing::Bool());

} // namespace
