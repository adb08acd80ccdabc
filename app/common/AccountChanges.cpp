#include "app/common/AccountChanges.hpp"

#include "app/account/UserManager.hpp"
#include "app/card/CardsManager.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "platform/foundation/ProcessState.hpp"

#include <memory>

namespace {

struct Reloads {
    bool running = false;
    bool again = false;
};

ProcessGlobal<Reloads>& reloads()
{
    static ProcessGlobal<Reloads> global([] { return std::make_shared<Reloads>(); });
    return global;
}

void reload()
{
    auto state = reloads().shared();
    state->running = true;
    state->again = false;
    // Both lists, then one look at whether another change came in meanwhile.
    auto pending = std::make_shared<int>(2);
    auto finished = [state, pending] {
        if (--*pending > 0 || reloads().shared() != state) {
            return; // the other list is still on its way, or the process state was started afresh
        }
        state->running = false;
        if (state->again && UserManager::isLogin()) {
            reload();
        }
    };
    AssetsManager::getAssets(finished);
    CardsManager::updateCards(finished);
}

} // namespace

void AccountChanges::moneyMoved()
{
    if (!UserManager::isLogin()) {
        return;
    }
    auto& state = reloads().get();
    if (state.running) {
        state.again = true;
        return;
    }
    reload();
}
