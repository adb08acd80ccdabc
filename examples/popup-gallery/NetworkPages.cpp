/*
 * Supplies sample networks and the builders for the picker sheet pages. Withdraw and deposit
 * networks are different models, so both are converted to lists of std::any, which lets one sheet
 * class take either. No sheet is made until a caller runs its builder.
 */
#include "examples/popup-gallery/NetworkPages.hpp"

#include "app/base/table/BaseTableViewController.hpp"
#include "app/wallet/USDTWithdrawSelectNetworkSheet.hpp"
#include "app/wallet/model/CryptoDepositInfoModel.hpp"
#include "app/wallet/model/CryptoWithdrawInfoModel.hpp"

namespace {

std::vector<std::any> withdrawNetworks(std::size_t count)
{
    const char* names[] = {"TRC20", "ERC20", "BEP20", "Polygon", "Solana", "Arbitrum One", "Optimism"};
    const char* rates[] = {"0.001", "0.0035", "0.0008", "0.0005", "0.0002", "0.0012", "0.0011"};
    std::vector<CryptoWithdrawInfoModel> networks;
    // Bounded by the names as well as the count, so asking for more than seven gives seven. The
    // rates are read by the same index and need an entry for each name.
    for (std::size_t i = 0; i < count && i < std::size(names); ++i) {
        networks.push_back({.minWithdrawAmount = "10", .network = names[i], .rate = rates[i]});
    }
    return toAnys(networks);
}

std::vector<std::any> depositNetworks()
{
    return toAnys(std::vector<CryptoDepositInfoModel>{
        {.address = "TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE", .network = "TRC20"},
        {.address = "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", .network = "ERC20"},
        {.address = "0x71C7656EC7ab88b098defB751B7401B5f6d8976F", .network = "BEP20"}});
}

} // namespace

std::vector<std::pair<std::string, std::function<std::shared_ptr<BasePopupView>()>>> networkSheets()
{
    return {
        {"network-sheet-withdraw", [] { return make<USDTWithdrawSelectNetworkSheet>(withdrawNetworks(3), nullptr, 1); }},
        {"network-sheet-deposit", [] { return make<USDTWithdrawSelectNetworkSheet>(depositNetworks(), nullptr, 0); }},
        {"network-sheet-seven", [] { return make<USDTWithdrawSelectNetworkSheet>(withdrawNetworks(7), nullptr, 6); }},
    };
}
