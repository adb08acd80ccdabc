/*
 * Goes through the asset tiles of the wallet controller on display and returns the amount text of
 * the first one whose title equals the given currency exactly.
 */
#include "tests/journeys/WalletTiles.hpp"

#include "app/base/ImageTextView.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/wallet/WalletAssetView.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "platform/ui/controls/UILabel.hpp"

std::string walletTile(const std::string& currency)
{
    if (auto wallet = std::dynamic_pointer_cast<WalletViewController>(Common::currentViewController())) {
        for (const auto& tile : wallet->assetsViews()) {
            if (tile->titleView()->textL()->text() == currency) {
                // A matching tile without amount text gives an empty string, not "none".
                return tile->amountView()->textL()->text().value_or("");
            }
        }
    }
    return "none";
}
