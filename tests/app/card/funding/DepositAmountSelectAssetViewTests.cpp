// The asset chip on a screen, with its sheet: the default asset, picks (by the asset the user
// saw, even when the cache was reloaded meanwhile), direct assignments and the arrow switch.
#include "app/card/funding/DepositAmountSelectAssetView.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/FundingTest.hpp"

#include <gtest/gtest.h>

namespace {

class AssetChipTest : public FundingTest {
protected:
    std::shared_ptr<DepositAmountSelectAssetView> placedChip()
    {
        auto chip = make<DepositAmountSelectAssetView>();
        root->view()->addSubview(chip);
        chip->snp().makeConstraints([](ConstraintMaker& make) {
            make.left().equalToSuperview().offset(24);
            make.top().equalToSuperview().offset(120);
            make.height().equalTo(56);
        });
        chip->assetChangedBlock = [this, weak = std::weak_ptr(chip)] {
            auto chip = weak.lock();
            changes.push_back(chip->asset() ? chip->asset()->currency : "none");
            titlesThen.push_back(title(chip));
        };
        root->view()->layoutIfNeeded();
        return chip;
    }
    static std::string title(const std::shared_ptr<DepositAmountSelectAssetView>& chip)
    {
        auto label = find<UILabel>(chip);
        return label ? label->text().value_or("") : "";
    }
    // Opens the sheet with a tap on the chip; the row that shows the check mark.
    std::optional<int> openSheet(const std::shared_ptr<DepositAmountSelectAssetView>& chip)
    {
        synthetic_touches::tap(chip);
        drain();
        return markedRow();
    }
    // The peer's assets become these, and the cache is reloaded (the sheet stays as it was).
    void reloadAssets(const std::string& json)
    {
        ASSERT_TRUE(server.sandbox().setAssets(email, json));
        const std::size_t answers = answered("/asset/list");
        AssetsManager::getAssets();
        ASSERT_TRUE(waitForAnswers("/asset/list", answers + 1));
    }

    std::vector<std::string> changes;
    std::vector<std::string> titlesThen;
};

TEST_F(AssetChipTest, ShowsTheDefaultAssetAndPicksCallTheBlockBeforeRedrawingEvenForTheSameAsset)
{
    auto chip = placedChip();
    EXPECT_EQ(title(chip), "EUR");
    EXPECT_TRUE(changes.empty()) << "no call at creation";

    EXPECT_EQ(openSheet(chip), 1);
    pickRow(1);
    EXPECT_EQ(changes, (std::vector<std::string>{"EUR"}));
    EXPECT_EQ(openSheet(chip), 1);
    pickRow(0);
    EXPECT_EQ(changes, (std::vector<std::string>{"EUR", "USDT"}));
    EXPECT_EQ(titlesThen, (std::vector<std::string>{"EUR", "EUR"})) << "the block runs before the redraw";
    EXPECT_EQ(title(chip), "USDT");
    EXPECT_EQ(chip->asset()->balance, "250.13");
    EXPECT_EQ(openSheet(chip), 0) << "the last pick is marked";
    tapBackdrop();
}

TEST_F(AssetChipTest, DirectAssignmentsKeepTheMarkedRowAndNothingKeepsTheDisplay)
{
    auto chip = placedChip();
    chip->setAsset(AssetsManager::manager().assets[2]); // as the transfer confirmation does
    EXPECT_EQ(title(chip), "USD");
    EXPECT_EQ(openSheet(chip), 1) << "still the row of the default asset";
    tapBackdrop();

    chip->setAsset(std::nullopt);
    EXPECT_FALSE(chip->asset().has_value());
    EXPECT_EQ(title(chip), "USD");
    EXPECT_EQ(changes, (std::vector<std::string>{"USD"}));
}

TEST_F(AssetChipTest, HidingTheArrowNarrowsTheContentAndKeepsTheTap)
{
    auto chip = placedChip();
    auto titleWidth = [&] { return find<UILabel>(chip)->frame().width(); };
    auto arrow = [&] {
        return find<UIImageView>(chip, [](const UIImageView& v) { return v.image() && v.image()->name() == "icon_arrow_down"; });
    };
    for (bool enabled : {true, false, true}) {
        SCOPED_TRACE(enabled);
        chip->setEnabledChange(enabled);
        root->view()->layoutIfNeeded();
        EXPECT_EQ(arrow() != nullptr, enabled);
        EXPECT_DOUBLE_EQ(chip->frame().width(), (enabled ? 80 : 56) + titleWidth());
        EXPECT_TRUE(openSheet(chip).has_value()) << "the tap still opens the sheet";
        tapBackdrop();
    }
}

TEST_F(AssetChipTest, APickIsTheAssetTheUserSawTakenWithItsCurrentBalanceAndIgnoredOnceItIsGone)
{
    auto chip = placedChip();
    ASSERT_EQ(openSheet(chip), 1);
    // The cache comes back in another order while the sheet is open: USDT is now third, richer.
    reloadAssets(R"([{"assetId":2,"balance":"12.5","currency":"EUR","decimalPlaces":2,"defaultAsset":true},)"
                 R"({"assetId":3,"balance":"30","currency":"USD","decimalPlaces":2},)"
                 R"({"assetId":1,"balance":"300.5","currency":"USDT","decimalPlaces":2}])");
    pickRow(0); // the USDT row, as the sheet shows it
    ASSERT_TRUE(chip->asset().has_value());
    EXPECT_EQ(chip->asset()->currency, "USDT");
    EXPECT_EQ(chip->asset()->balance, "300.5");
    EXPECT_EQ(openSheet(chip), 2) << "the asset's index in the cache now";

    // EUR leaves the wallet while the sheet is open: its pick changes nothing.
    reloadAssets(R"([{"assetId":1,"balance":"300.5","currency":"USDT","decimalPlaces":2}])");
    pickRow(0); // the sheet still lists EUR first
    EXPECT_EQ(chip->asset()->currency, "USDT");
    EXPECT_EQ(changes, (std::vector<std::string>{"USDT"}));
}

TEST_F(AssetChipTest, AnEmptyCacheGivesAnEmptyChipAndAnEmptySheet)
{
    AssetsManager::manager().assets.clear();
    auto chip = placedChip();
    EXPECT_FALSE(chip->asset().has_value());
    EXPECT_EQ(title(chip), "");
    openSheet(chip);
    ASSERT_NE(sheetTable(), nullptr);
    EXPECT_EQ(sheetTable()->numberOfRows(0), 0);
    tapBackdrop();
    EXPECT_TRUE(changes.empty());
}

} // namespace
