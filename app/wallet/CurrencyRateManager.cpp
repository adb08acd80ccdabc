#include "app/wallet/CurrencyRateManager.hpp"

#include "app/account/UserManager.hpp"
#include "app/network/API.hpp"

void CurrencyRateManager::updateCurrencyRates(std::function<void()> completion)
{
    if (!UserManager::isLogin()) {
        if (completion) {
            completion();
        }
        return;
    }
    API::currencyAllRates().apiRequest<NoModel>(
        [completion](const APIModel<NoModel>&, std::int64_t, const std::string&) {
            if (completion) {
                completion();
            }
        });
}
