/*
 * Pushes the card application form, first filling the asset cache if it is empty.
 */
#include "app/card/apply/AddCardOpener.hpp"

#include "app/card/apply/AddCardViewController.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "platform/ui/controllers/UIViewController.hpp"

namespace {

void pushForm(UIViewController& page, const CardTypeModel& cardType)
{
    auto form = make<AddCardViewController>();
    form->cardType = cardType;
    push(page, form, true);
}

} // namespace

void AddCardOpener::open(UIViewController& page, const CardTypeModel& cardType)
{
    if (*loading_) {
        return;
    }
    if (!AssetsManager::manager().assets.empty()) {
        pushForm(page, cardType);
        return;
    }
    *loading_ = true;
    showLoading(page.view());
    // The completion shares the flag and copies the product, so it needs neither the opener nor
    // the caller's argument. The flag is cleared before the page is checked, so it resets even
    // when the page has gone.
    AssetsManager::getAssets([weak = weakOf(&page), loading = loading_, cardType] {
        *loading = false;
        if (auto screen = weak.lock()) {
            hideLoading(screen->view());
            pushForm(*screen, cardType);
        }
    });
}
