/*
 * Words the two reasons an amount does not fit: the balance, then the decimal places.
 */
#include "app/extensions/AmountNotes.hpp"

#include "app/extensions/CommonInputFilters.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/resources/R.hpp"

#include <algorithm>

std::string amountPlacesNote(std::int64_t places)
{
    return RS::amount_Places_Limit(std::to_string(std::max<std::int64_t>(places, 0)));
}

std::optional<std::string> amountMisfitNote(const std::string& amount, const std::string& balance,
                                            const std::string& shownBalance, std::int64_t places)
{
    // Tested first, so an amount breaking both rules gets one note: 12.345 against 10 with 2
    // places names the balance.
    if (isGreatThan(amount, balance)) {
        return RS::amount_Over_Available(shownBalance);
    }
    if (!Common::fitsPlaces(amount, places)) {
        return amountPlacesNote(places);
    }
    return std::nullopt;
}
