/*
 * Adjusts the balance text once mapping has filled both fields it needs.
 */
#include "app/wallet/model/AssetBalanceModel.hpp"

#include "app/extensions/AmountRescale.hpp"

void AssetBalanceModel::didFinishMapping()
{
    balance = rescaled(balance, decimalPlaces);
}
