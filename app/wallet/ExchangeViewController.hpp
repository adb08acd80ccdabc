#pragma once
// The exchange between two wallet assets: the pay row and the receive row (ExchangeItemView)
// on a white card with the swap button between them and the rate line under them, "Exchange"
// at the bottom and "Detail" (the exchange records) in the bar. Made without arguments; the
// wallet tab, the amount entry's "Exchange" and the asset page push it.
//
// Start: with fewer than 2 assets cached the screen first reloads them (AssetsManager::getAssets;
// the set-up runs after the answer, or at once signed out) and shows nothing until then. The
// set-up takes the first asset to pay and the second to receive (a row without an asset stays
// empty), builds the views and asks for the rate of the pair.
//
// The pair: every change (set-up, swap, a pick in DepositAssetSheet) clears the rate, the rate
// line and the receive text and disables Exchange, then asks for the rate (toCurrency the
// receive asset's, fromCurrency the pay asset's; nothing while a row has no asset). A rate
// answer is taken only while its pair is still the pair on screen; it writes "1 A = v B" and
// recomputes the receive text from the pay text. A failed rate request shows nothing. A pick
// is the sheet's row as the user saw it, found again in the cache by assetId (a row no longer
// cached changes nothing); the sheet marks the first asset of the row's currency. A swap
// exchanges the indices (an index outside the cache leaves its row's asset as it was).
//
// Amounts: for a pay text above "0" that fits the pay asset (at most its balance and places,
// ExchangeItemView::amountFits, shown in red otherwise, and the line under the rows then says
// why in red, ExchangeItemView::misfitNote, in place of the rate) with a rate, the receive text is
// pay x rate exactly and Exchange is enabled; otherwise the receive text is empty and Exchange
// disabled. Every reload of the asset cache gives both rows their asset's new balance (the pair
// and its rate stay) and applies this rule again; each appearance after the set-up reloads it.
//
// Exchange, one at a time: from the tap until the answer Exchange is disabled and further taps
// do nothing; the tap checks the rule again and sends the two asset ids and the pay text as
// typed, with the view's indicator. A success with a record pushes the result page
// (updateOperationResult; the pill "Received <amount> <currency>", the answer's amount else the
// receive text of the tap) and takes this screen out of its stack, also when the user has left
// it. Anything else keeps the rows and amounts, toasts answerFailureText on the view and gives
// Exchange back to its rule.
#include "app/base/controller/BaseViewController.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "app/wallet/model/CurrencyRateModel.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ExchangeItemView;
class ImageTextView;
class UIButton;

class ExchangeViewController : public BaseViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // assetsReloaded gives both rows their balances as they are now; until the screen is set up,
    // the load of viewDidLoad is the reload.
    bool needsCurrentBalances() const override { return setUp_; }
    void viewWillDisappear(bool animated) override;

private:
    const std::shared_ptr<ExchangeItemView>& pay();
    const std::shared_ptr<ExchangeItemView>& receive();
    void setup();
    void assetsReloaded();
    void setupViews();
    // Index setters: the asset at that index of the cache, when there is one.
    void setFromAssetIndex(std::size_t index);
    void setToAssetIndex(std::size_t index);
    void showCurrencySheet(bool isPay);
    void picked(bool isPay, const AssetBalanceModel& asset);
    void convert();
    // The pair changed: forget its rate and the amounts made with it, and ask for the new one.
    void pairChanged();
    void requestCurrencyRate();
    void amountChanged();
    void exchange();
    void failed(std::int64_t code, const std::string& msg);

    std::shared_ptr<ExchangeItemView> pay_;
    std::shared_ptr<ExchangeItemView> receive_;
    std::shared_ptr<UIView> seperator_;
    std::shared_ptr<UIButton> convertButton_;
    std::shared_ptr<ImageTextView> rateView_;
    std::shared_ptr<UIButton> exchangeButton_;
    std::size_t fromAssetIndex_ = 0;
    std::size_t toAssetIndex_ = 0;
    std::optional<AssetBalanceModel> fromAsset_;
    std::optional<AssetBalanceModel> toAsset_;
    std::optional<CurrencyRateModel> currencyRate_;
    std::string rateText_; // "1 A = v B" of the pair's rate, empty until it is known
    bool sending_ = false;
    // The set-up has run (the first load of the cache, when it was short, has answered).
    bool setUp_ = false;
};
