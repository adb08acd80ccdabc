#pragma once
// The card funding pages of the popup gallery, from a fixed wallet and fixed rates put straight
// into the caches (no server): the asset picker sheet, and the amount entry in its four styles
// (default, to-wallet, transfer, add-card) with an amount typed in, the card picker sheet, and
// the deposit, withdraw and result pages in a navigation stack. The asset icons are the
// server peer's own pictures, handed to the image loader.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

class BasePopupView;

// Fills the asset cache with the first `assets` of USD (the default), USDT, EUR, HKD, GBP and
// CNY, and the rate cache with rates between them.
void fillWallet(std::size_t assets);
// The asset picker sheet over the wallet of fillWallet(assets).
std::shared_ptr<BasePopupView> assetSheet(std::size_t assets);
// Hands the asset icons of the sheet or entry on screen to the image loader.
void deliverAssetIcons();
// Writes amount-entry-<style>-<language>.png into the folder; false when one was not written.
bool writeAmountEntries(const std::filesystem::path& folder, const std::string& language);
// The card picker sheet over three active cards (and a locked one it leaves out), the second
// picked before.
std::shared_ptr<BasePopupView> cardSheet();
// Writes the money pages into the folder: card-deposit-<language>.png (filled in),
// card-withdraw-<language>.png (with its estimate line), and result-success-<language>.png and
// result-pending-<language>.png; false when one was not written.
bool writeFundingScreens(const std::filesystem::path& folder, const std::string& language);
