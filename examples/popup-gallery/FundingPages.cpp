/*
 * Draws the money screens one at a time into PNG files. The data passes through shared managers:
 * fillWallet and fillCards overwrite the asset, rate and card caches, and the views built
 * afterwards are shown over that data. Each page written here follows one order: fill the caches,
 * intercept image requests, open a stage, build and edit the page, deliver the icons, lay out,
 * write, then empty the window. The sheet functions do only the first part and leave presenting
 * and icon delivery to their caller.
 */
#include "examples/popup-gallery/FundingPages.hpp"

#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/funding/CardDepositViewController.hpp"
#include "app/card/funding/CardWithdrawViewController.hpp"
#include "app/card/funding/DepositAmountSelectAssetView.hpp"
#include "app/card/funding/DepositAmountView.hpp"
#include "app/card/funding/DepositAssetSheet.hpp"
#include "app/card/funding/DepositCardSheet.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/resources/R.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/tools/OperationResult.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CurrencyRateManager.hpp"
#include "devserver/pictures/PictureDrawing.hpp"
#include "examples/popup-gallery/GalleryWindow.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/web/RemoteImageLoader.hpp"

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Amounts and rates are decimal strings, as the models take them; toUSD is the worth of one unit
// in dollars.
struct Currency {
    const char* code;
    const char* balance;
    const char* toUSD;
};
// The order is part of the contract: entry 0 becomes the default asset, the index plus one becomes
// the asset id, and the pages below pick EUR as assets[2].
constexpr std::array<Currency, 6> kCurrencies{{{"USD", "320.5", "1"},
                                               {"USDT", "58.75", "1.0002"},
                                               {"EUR", "45.1", "1.08"},
                                               {"HKD", "1200", "0.128"},
                                               {"GBP", "12.34", "1.27"},
                                               {"CNY", "800", "0.138"}}};

// The balance is assigned after didFinishMapping, so the card ends up with the given balance
// whatever that call does. The asset id is 10 plus the card id, so cards 1 to 4 get 11 to 14,
// clear of the wallet's ids 1 to 6.
CardModel galleryCard(std::int64_t id, const std::string& number, const std::string& status, const std::string& balance)
{
    CardModel card;
    card.cardId = id;
    card.cardAssetId = 10 + id;
    card.cardNumber = number;
    card.currency = "USD";
    card.decimalPlaces = 2;
    card.status = status;
    card.didFinishMapping();
    card.balance = balance;
    return card;
}

// Replaces the whole card list. Callers pick by position: cards[1] is the active card holding
// 125.4, and cards[2] the active one with a balance of 0.
void fillCards()
{
    CardsManager::manager().cards = {galleryCard(1, "5236480012347315", "LOCKED", "48"),
                                     galleryCard(2, "5236480012344081", "ACTIVE", "125.4"),
                                     galleryCard(3, "5236480012342269", "ACTIVE", "0"),
                                     galleryCard(4, "5236480012349906", "ACTIVE", "12.5")};
}

// The amount entry somewhere under `view`.
std::shared_ptr<DepositAmountView> amountEntryIn(const std::shared_ptr<UIView>& view)
{
    // Depth first, with the view itself tested before its subviews, so the first match in subview
    // order wins. The starting view must not be null; null comes back when nothing matches.
    if (auto entry = std::dynamic_pointer_cast<DepositAmountView>(view)) {
        return entry;
    }
    for (const auto& subview : view->subviews()) {
        if (auto entry = amountEntryIn(subview)) {
            return entry;
        }
    }
    return nullptr;
}

// Both the wallet's icon fields and deliverAssetIcons build their address here, so a delivered
// picture matches the one an asset names. The .invalid domain is reserved and never resolves.
std::string iconAddress(const std::string& code)
{
    return "http://pictures.invalid/files/assets/" + code + ".png";
}

} // namespace

// A count above six still gives six assets, and zero gives an empty wallet. The rates don't depend
// on the count: all six currencies get one to USD.
void fillWallet(std::size_t assets)
{
    std::vector<AssetBalanceModel> wallet;
    std::vector<CurrencyRateModel> rates;
    for (std::size_t i = 0; i < kCurrencies.size(); ++i) {
        const Currency& c = kCurrencies[i];
        if (i < assets) {
            wallet.push_back({.assetId = static_cast<std::int64_t>(i + 1), .balance = c.balance, .currency = c.code,
                              .decimalPlaces = 2, .defaultAsset = i == 0, .icon = iconAddress(c.code)});
        }
        rates.push_back({.currencyFrom = c.code, .currencyTo = "USD", .value = c.toUSD});
    }
    rates.push_back({.currencyFrom = "USD", .currencyTo = "EUR", .value = "0.92"});
    // Assigning whole lists also undoes balance changes made by an earlier page.
    AssetsManager::manager().assets = wallet;
    CurrencyRateManager::manager().currencyRates = rates;
}

std::shared_ptr<BasePopupView> assetSheet(std::size_t assets)
{
    fillWallet(assets);
    // Switched on before the sheet exists, so requests made during its construction are already
    // covered.
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    return make<DepositAssetSheet>();
}

void deliverAssetIcons()
{
    // Goes through all six currencies whatever the wallet holds; one whose picture can't be drawn
    // is skipped.
    for (const Currency& c : kCurrencies) {
        const std::string name = std::string("assets/") + c.code + ".png";
        if (auto bytes = devserver::drawPicture(name)) {
            RemoteImageLoader::shared().deliver(*URL::fromString(iconAddress(c.code)), UIImage::fromData(Data(bytes->begin(), bytes->end())));
        }
    }
    // Lets work queued by the deliveries finish before the caller draws.
    RunLoop::main().runUntilIdle();
}

bool writeAmountEntries(const std::filesystem::path& folder, const std::string& language)
{
    CardModel card;
    card.currency = "USD";
    card.balance = "100";
    // The functions run inside the loop, after fillWallet(3), which is what makes assets[2] exist.
    // The card is captured by reference and has to outlive this list.
    const std::vector<std::pair<std::string, std::function<void(DepositAmountView&)>>> styles{
        {"default", [](DepositAmountView&) {}},
        {"to-wallet", [&](DepositAmountView& entry) {
             entry.toWalletStyle();
             entry.updateCardWhenToWalletStyle(card);
             entry.selectAssetView->setAsset(AssetsManager::manager().assets[2]); // EUR: an estimate in euros
         }},
        {"transfer", [](DepositAmountView& entry) { entry.transferStyle(); }},
        {"add-card", [](DepositAmountView& entry) { entry.addCardStyle(); }},
    };
    bool written = true;
    for (const auto& [name, style] : styles) {
        fillWallet(3);
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
        auto stage = showStage();
        auto entry = make<DepositAmountView>();
        style(*entry);
        stage.screen->view()->addSubview(entry);
        entry->snp().makeConstraints([](ConstraintMaker& make) {
            make.left().right().equalToSuperview();
            make.top().equalToSuperview().offset(130);
        });
        // This style is given its amount and rate through update instead of typing.
        if (name == "add-card") {
            entry->update("4.6", CurrencyRateModel{.currencyFrom = "USD", .currencyTo = "EUR", .value = "0.92"});
        } else {
            // 10.555 has three decimals where the wallet's assets carry two; the default and
            // transfer styles get 25.
            entry->field->typeForTesting(name == "to-wallet" ? "10.555" : "25");
            entry->field->resignFirstResponder();
        }
        deliverAssetIcons();
        stage.window->layoutIfNeeded();
        // The write stands left of && so that it runs even after an earlier failure; swapped, one
        // failed page would skip all later ones.
        written = writeWindow(*stage.window, folder / ("amount-entry-" + name + "-" + language + ".png")) && written;
        stage.window->setRootViewController(nullptr);
        RunLoop::main().runUntilIdle();
    }
    return written;
}

std::shared_ptr<BasePopupView> cardSheet()
{
    fillCards();
    auto sheet = make<DepositCardSheet>();
    // Third in the full list, but second among the active cards, since the first is locked.
    sheet->card = CardsManager::manager().cards[2];
    return sheet;
}

bool writeFundingScreens(const std::filesystem::path& folder, const std::string& language)
{
    fillCards();
    // A reference into the manager's list, read later when the withdraw page is built, so the list
    // must not be refilled in between.
    const auto& card = CardsManager::manager().cards[1];
    auto result = [](const std::string& status) {
        auto page = make<ResultViewController>();
        updateOperationResult(*page, status, RS::deposit_Successful());
        return page;
    };
    // The names serve as file name stems and also select the branches in the loop, so a rename has
    // to be made in both places.
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<UIViewController>()>>> pages{
        {"card-deposit", [] { return make<CardDepositViewController>(); }},
        {"card-deposit-after-top-up", [] { return make<CardDepositViewController>(); }},
        {"card-withdraw", [&] {
             auto page = make<CardWithdrawViewController>();
             page->setCard(card);
             return page;
         }},
        {"result-success", [&] { return result("SUCCESS"); }},
        {"result-pending", [&] { return result("PENDING"); }},
    };
    bool written = true;
    for (const auto& [name, build] : pages) {
        fillWallet(3);
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
        auto stage = showStage();
        auto navigation = make<BaseNavigationViewController>(stage.screen);
        stage.window->setRootViewController(navigation);
        auto page = build();
        navigation->pushViewController(page, false);
        RunLoop::main().runUntilIdle();
        // Searched only after the push and an idle run loop, when the page is in place. A page
        // without an amount entry skips both branches.
        if (auto entry = amountEntryIn(page->view()); entry && name == "card-deposit-after-top-up") {
            // A top-up of 20 from the chip's asset: the reload after it lowers the balance, and
            // the entry offers what is left ("Available", "All").
            const auto chip = entry->selectAssetView->asset();
            // By reference, so the lower balance lands in the cache itself: a chip on USD would go
            // from 320.5 to 300.5. With no asset on the chip nothing changes.
            for (auto& asset : AssetsManager::manager().assets) {
                if (chip && asset.assetId == chip->assetId) {
                    asset.balance = operation(asset.balance, CommonOperationType::reduce, "20");
                }
            }
            // Posted after the loop, so observers read the reduced balance.
            post(AssetsManager::reloadedNotification);
        } else if (entry) {
            if (name == "card-deposit") {
                entry->selectAssetView->setAsset(AssetsManager::manager().assets[2]); // EUR
            }
            // 20 stays within the 45.1 EUR of the wallet, and the 10 typed for the withdrawal
            // within the card's 125.4.
            entry->field->typeForTesting(name == "card-deposit" ? "20" : "10");
            entry->field->resignFirstResponder();
        }
        deliverAssetIcons();
        stage.window->layoutIfNeeded();
        written = writeWindow(*stage.window, folder / (name + "-" + language + ".png")) && written;
        stage.window->setRootViewController(nullptr);
        RunLoop::main().runUntilIdle();
    }
    return written;
}
