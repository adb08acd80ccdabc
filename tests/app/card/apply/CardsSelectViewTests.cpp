// The card-type picker: the marked cell and its reports, the cells' pictures across reuse (a
// product without a style shows no picture, not even one delivered late), and the sizes at 375
// and 414 points.
#include "app/card/apply/CardSelectCell.hpp"
#include "app/card/apply/CardsSelectView.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The product's name completes the address, so a test can tell from a request whose picture was
// asked for.
const std::string kMini = "https://cdn.example.com/mini-";

// Product `name`, with a style whose small picture is kMini + name, or without a style.
CardTypeModel pickerProduct(const std::string& name, bool styled = true)
{
    // The record is built as JSON and not glued from text, so any name is escaped correctly.
    nlohmann::json record = {{"name", name}};
    if (styled) {
        // The inner dump turns the style into a string, because styleConfig holds JSON as text;
        // the outer dump then escapes it.
        record["styleConfig"] = nlohmann::json{{"miniIcon", kMini + name}}.dump();
    }
    return fromJSONText<CardTypeModel>(record.dump()).value_or(CardTypeModel{});
}

// Every test runs on two phones: false is the 375-point one, true the 414-point one.
class CardsSelectViewTest : public ScreenTest, public ::testing::WithParamInterface<bool> {
protected:
    DeviceProfile device() const override { return GetParam() ? DeviceProfile::largePhone() : DeviceProfile::notchedPhone(); }
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Requests are recorded instead of sent, so a picture arrives exactly when a test delivers
        // it.
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
    }
    std::shared_ptr<CardsSelectView> shownPicker(std::vector<CardTypeModel> cards)
    {
        auto picker = make<CardsSelectView>();
        // The picker is moved but keeps the size it gave itself, which the size test measures.
        picker->setFrame({16, 200, picker->frame().width(), picker->frame().height()});
        root->view()->addSubview(picker);
        picker->setCards(std::move(cards));
        // The block is attached after the cards are set, so the list holds just what is reported
        // from then on.
        picker->cardSelectBlock = [this](const CardTypeModel& chosen) { reported.push_back(chosen.name); };
        window->layoutIfNeeded();
        drain();
        return picker;
    }
    static std::shared_ptr<UICollectionView> strip(const std::shared_ptr<CardsSelectView>& picker)
    {
        return find<UICollectionView>(picker);
    }
    static std::shared_ptr<CardSelectCell> cell(const std::shared_ptr<CardsSelectView>& picker, int item)
    {
        // An item scrolled off the screen has no cell, and the cast passes that null on; callers
        // must allow for it.
        return std::dynamic_pointer_cast<CardSelectCell>(strip(picker)->cellForItem({.section = 0, .row = item}));
    }
    // The marked items among those on screen.
    static std::vector<int> marked(const std::shared_ptr<CardsSelectView>& picker)
    {
        std::vector<int> items;
        // Every index is asked, and those without a cell are skipped, so an empty result can also
        // mean that the marked item is off screen.
        for (int i = 0; i < strip(picker)->numberOfItems(0); ++i) {
            if (auto shown = cell(picker, i); shown && shown->selectFlag()) {
                items.push_back(i);
            }
        }
        return items;
    }
    void tap(const std::shared_ptr<CardsSelectView>& picker, int item)
    {
        list_drivers::tapItem(strip(picker), {.section = 0, .row = item});
        drain();
    }

    std::vector<std::string> reported;
};

TEST_P(CardsSelectViewTest, TheFirstIsMarkedATapOnAnotherMarksAndReportsItOnce)
{
    auto picker = shownPicker({pickerProduct("A"), pickerProduct("B"), pickerProduct("C")});
    EXPECT_EQ(marked(picker), std::vector<int>{0});
    // Item 0 is already marked, so this tap changes nothing and must stay silent.
    tap(picker, 0);
    EXPECT_TRUE(reported.empty()) << "the marked cell reports nothing";
    tap(picker, 2);
    EXPECT_EQ(marked(picker), std::vector<int>{2});
    EXPECT_EQ(reported, std::vector<std::string>{"C"});

    // The new list has items 0 and 1 while the index stays 2, so no cell carries the mark. A tap
    // on item 1 is then a real change and is reported.
    picker->setCards({pickerProduct("D"), pickerProduct("E")});
    window->layoutIfNeeded();
    EXPECT_EQ(picker->selectIndex, 2) << "a new list keeps the index";
    EXPECT_TRUE(marked(picker).empty());
    tap(picker, 1);
    EXPECT_EQ(marked(picker), std::vector<int>{1});
    EXPECT_EQ(reported, (std::vector<std::string>{"C", "E"}));

    // An empty list must be accepted although the index still points at item 1.
    picker->setCards({});
    window->layoutIfNeeded();
    EXPECT_EQ(strip(picker)->numberOfItems(0), 0);
}

TEST_P(CardsSelectViewTest, AProductWithoutAStyleShowsNoPictureEvenInAReusedCell)
{
    auto picker = shownPicker({pickerProduct("Blue")});
    auto shown = cell(picker, 0);
    ASSERT_TRUE(shown);
    // The selection mark fills the 85-point cell or is hidden, so a visible image view narrower
    // than 80 points is the product's picture.
    auto picture = find<UIImageView>(shown, [](const UIImageView& view) { return !view.isHidden() && view.frame().width() < 80; });
    ASSERT_TRUE(picture);
    // A load has to be pending here, or the late delivery further down would prove nothing.
    ASSERT_TRUE(RemoteImageLoader::shared().imageURL(*picture));
    EXPECT_EQ(RemoteImageLoader::shared().imageURL(*picture)->absoluteString(), kMini + "Blue");

    // The same cell, now for a product without a style, while Blue's picture is still coming.
    shown->setCard(pickerProduct("Plain", false));
    EXPECT_TRUE(findLabel(shown, "Plain"));
    EXPECT_EQ(picture->image(), nullptr);
    EXPECT_FALSE(RemoteImageLoader::shared().imageURL(*picture)) << "the pending load is dropped";
    // Blue's picture arrives after the cell has changed its product. If the load were still tied
    // to the view, it would appear above the name Plain.
    RemoteImageLoader::shared().deliver(*URL::fromString(kMini + "Blue"), UIImage::filled(UIColor::black(), {2, 2}, 1));
    drain();
    EXPECT_EQ(picture->image(), nullptr) << "a late picture of the product before stays away";
    const auto& requests = RemoteImageLoader::shared().requests();
    // A missing style must not lead to a request either, for example to an address made from the
    // name.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.url && r.url->absoluteString().find("Plain") != std::string::npos; }),
              0);

    // A shown picture goes too.
    shown->setCard(pickerProduct("Black"));
    RemoteImageLoader::shared().deliver(*URL::fromString(kMini + "Black"), UIImage::filled(UIColor::white(), {2, 2}, 1));
    ASSERT_NE(picture->image(), nullptr);
    shown->setCard(pickerProduct("Plain", false));
    EXPECT_EQ(picture->image(), nullptr);
}

// The mark fills the cell behind the card picture and its name; what it draws under the name
// must leave the name readable (it once was a solid disc over it).
TEST_P(CardsSelectViewTest, TheMarkLeavesTheNameReadable)
{
    auto picker = shownPicker({pickerProduct("Vorlix 1"), pickerProduct("Vorlix 2")});
    auto marked = cell(picker, 0);
    ASSERT_TRUE(marked);
    // The mark is found by its image's name, since the cell holds other image views too.
    auto mark = find<UIImageView>(marked, [](const UIImageView& v) {
        return v.image() && v.image()->name() == "icon_apply_card_selected";
    });
    auto name = findLabel(marked, "Vorlix 1");
    ASSERT_TRUE(mark);
    ASSERT_TRUE(name);
    const UIImage& picture = *mark->image();
    // The label's area is converted to the mark's coordinates, as the pixels to examine belong to
    // the mark.
    const CGRect under = name->convertRect(name->bounds(), mark.get());
    // Points are turned into pixels here: a picture 170 pixels wide on an 85-point view would give
    // 2.
    const double sx = picture.pixelWidth() / mark->bounds().width();
    const double sy = picture.pixelHeight() / mark->bounds().height();
    const auto pixels = picture.pixels();
    std::uint32_t strongest = 0;
    for (int y = static_cast<int>(under.minY() * sy); y < static_cast<int>(under.maxY() * sy); ++y) {
        for (int x = static_cast<int>(under.minX() * sx); x < static_cast<int>(under.maxX() * sx); ++x) {
            // The label may reach past the mark's edge, and those positions have no pixel to read.
            if (x >= 0 && y >= 0 && x < picture.pixelWidth() && y < picture.pixelHeight()) {
                // The pixels lie row by row, and the top eight bits of each are its alpha, so the
                // shift leaves a value from 0 to 255. The largest one under the name is kept.
                strongest = std::max(strongest, pixels[static_cast<std::size_t>(y * picture.pixelWidth() + x)] >> 24);
            }
        }
    }
    // 64 of 255 allows about a quarter of full opacity; a solid disc would give 255.
    EXPECT_LT(strongest, 64u) << "the mark is drawn over the name";
}

TEST_P(CardsSelectViewTest, SizesFollowTheScreenAndALongNameWrapsInsideTheCell)
{
    // Lengths scale with the width: at 414 points a cell is 85 * 1.104 = 93.84 wide and the
    // margins together take 35.33 instead of 32.
    const CGFloat scale = GetParam() ? 414.0 / 375 : 1;
    auto picker = shownPicker({pickerProduct("A"), pickerProduct("B"), pickerProduct("C"), pickerProduct("D"),
                               pickerProduct("A rather long product name that wraps")});
    EXPECT_NEAR(picker->frame().width(), screenWidth() - 32 * scale, 0.01);
    EXPECT_NEAR(picker->frame().height(), 91 * scale, 0.01);
    auto first = cell(picker, 0);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->frame().width(), 85 * scale, 0.01);
    EXPECT_NEAR(first->frame().height(), 91 * scale, 0.01);
    EXPECT_NEAR(cell(picker, 1)->frame().minX(), first->frame().maxX(), 0.01) << "the cells touch";
    if (!GetParam()) {
        ASSERT_TRUE(cell(picker, 4));
        // Four cells of 85 end at 340, and the strip is 375 - 32 = 343 wide, so 3 points of the
        // fifth cell remain visible.
        EXPECT_NEAR(cell(picker, 4)->frame().minX(), 340, 0.01) << "the fifth shows its first 3 points";
    }

    // At 375 points the fifth cell was asserted above; on the larger phone its checks run if the
    // cell exists.
    auto longCell = cell(picker, 4);
    if (longCell) {
        auto name = findLabel(longCell, "A rather long product name that wraps");
        ASSERT_TRUE(name);
        // The small negative bound allows for rounding while still catching a name that sticks out
        // to the left of the cell.
        EXPECT_GE(name->frame().minX(), -0.01);
        EXPECT_GT(name->frame().height(), 20) << "more than one line";
    }
}

INSTANTIATE_TEST_SUITE_P(At375And414, CardsSelectViewTest, ::testing::Bool());

} // namespace
