/*
 * Derives u_status from the mapped status text and rescales amount after mapping.
 */
#include "app/wallet/model/WalletFundFlowModel.hpp"

#include "app/extensions/AmountRescale.hpp"

void WalletFundFlowModel::didFinishMapping()
{
    u_status = commonStatusFrom(status);
    amount = rescaled(amount, decimalPlaces);
}
