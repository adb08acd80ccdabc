/*
 * Keeps one process-wide list of currency rates and answers lookups from it. A lookup on a filled
 * list calls back before it returns; on an empty one it reloads first and looks again when the
 * reload ends. Since the reload ends without a request while signed out, such a lookup then
 * reports no rate. State is shared through the single manager instance, which the static methods
 * reach themselves.
 */
#include "app/wallet/CurrencyRateManager.hpp"

#include "app/account/UserManager.hpp"
#include "app/common/ListRefresh.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/ui/controllers/UIViewController.hpp"

#include <algorithm>

namespace {

ProcessGlobal<CurrencyRateManager>& rateManagerGlobal()
{
    static ProcessGlobal<CurrencyRateManager> global([] { return make<CurrencyRateManager>(); });
    return global;
}

std::optional<CurrencyRateModel> rate(const std::string& from, const std::string& to)
{
    const auto& rates = CurrencyRateManager::manager().currencyRates;
    auto found = std::find_if(rates.begin(), rates.end(), [&](const CurrencyRateModel& r) {
        return r.currencyFrom == from && r.currencyTo == to;
    });
    // Returns a copy, because a later refresh assigns over the vector and would invalidate a
    // pointer into it.
    return found == rates.end() ? std::nullopt : std::optional<CurrencyRateModel>(*found);
}

} // namespace

CurrencyRateManager& CurrencyRateManager::manager()
{
    return rateManagerGlobal().get();
}

void CurrencyRateManager::updateCurrencyRates(std::function<void()> completion)
{
    if (!UserManager::isLogin()) {
        if (completion) {
            completion();
        }
        return;
    }
    // The rates are the same for every user: an answer after a sign-out still holds.
    refreshList<CurrencyRateModel>(
        API::currencyAllRates(), false,
        [](const std::vector<CurrencyRateModel>& rates) { manager().currencyRates = rates; }, std::move(completion));
}

void CurrencyRateManager::currency(const std::string& from, const std::string& to,
                                   std::function<void(const std::optional<CurrencyRateModel>&)> completion)
{
    if (!manager().currencyRates.empty()) {
        completion(rate(from, to));
        return;
    }
    // Stays empty when no screen is on display; the lookup then runs without an indicator.
    std::shared_ptr<UIView> view;
    if (auto screen = Common::currentViewController()) {
        view = screen->view();
        showLoading(view);
    }
    // Holds the view weakly, so a closed screen is not kept alive by the request; the completion
    // runs either way.
    updateCurrencyRates([weakView = std::weak_ptr<UIView>(view), from, to, completion] {
        if (auto view = weakView.lock()) {
            hideLoading(view);
        }
        completion(rate(from, to));
    });
}
