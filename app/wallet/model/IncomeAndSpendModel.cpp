/*
 * Joins both totals into one caption without parsing or rounding the amounts.
 */
#include "app/wallet/model/IncomeAndSpendModel.hpp"

#include "app/resources/R.hpp"

std::string IncomeAndSpendModel::incomeAndSpendString() const
{
    return RS::income() + ": " + symbol + amountIncome + "  " + RS::spend() + ": " + symbol + amountSpend;
}
