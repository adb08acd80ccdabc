/*
 * Builds the four tabs during initialization and later swaps the screen in the first one. Swaps go
 * through replaceCardTab, which wraps the new root in a fresh navigation controller and carries
 * over the toasts still showing. When a card has been added, addCardSuccess either lets the list
 * in tab 0 reload itself or refreshes the shared card cache and installs a new list. Both ways
 * compare against the card ids noted beforehand to find the new card.
 */
#include "app/shell/BaseTabBarController.hpp"

#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/apply/ApplyCardViewController.hpp"
#include "app/card/home/CardViewController.hpp"
#include "app/card/home/SwitchCardOrReplayViewController.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/invite/InviteViewController.hpp"
#include "app/profile/ProfileViewController.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controllers/UITabBarItem.hpp"
#include "platform/ui/core/UIView.hpp"

#include <cstdint>
#include <vector>

void BaseTabBarController::initialize()
{
    UITabBarController::initialize();
    config();
    // Registered after config(), so the tabs are in place before a notification can reach
    // addCardSuccess.
    addObserver(NotificationKeys::addCard, sharedOf(this), &BaseTabBarController::addCardSuccess);
}

void BaseTabBarController::viewDidLoad()
{
    UITabBarController::viewDidLoad();
    view()->setBackgroundColor(Color::background());
    tabBar()->setTintColor(Color::text());
    tabBar()->setTranslucent(false);
}

void BaseTabBarController::config()
{
    // The order fixes the tab indexes: replaceCardTab and cardList take index 0 to be the card
    // tab, so another screen put first would be the one replaced.
    setViewControllers({
        createTabbarItem(make<SwitchCardOrReplayViewController>(), RS::card(), RI::icon_tabbar_card(),
                         RI::icon_tabbar_card_selected()),
        createTabbarItem(make<WalletViewController>(), RS::wallet(), RI::icon_tabbar_wallet(),
                         RI::icon_tabbar_wallet_selected()),
        createTabbarItem(make<InviteViewController>(), RS::invite(), RI::icon_tabbar_invite(),
                         RI::icon_tabbar_invite_selected()),
        createTabbarItem(make<ProfileViewController>(), RS::me(), RI::icon_tabbar_profile(),
                         RI::icon_tabbar_profile_selected()),
    });
}

std::shared_ptr<UIViewController> BaseTabBarController::createTabbarItem(const std::shared_ptr<UIViewController>& vc,
                                                                          const std::string& title,
                                                                          std::shared_ptr<UIImage> image,
                                                                          std::shared_ptr<UIImage> selectedImage)
{
    auto item = make<UITabBarItem>(title, std::move(image), std::move(selectedImage));
    item->setTitleTextAttributes({.font = UIFontExt::roboto(12), .foregroundColor = Color::text()},
                                 UIControlState::selected);
    item->setTitleTextAttributes({.font = UIFontExt::roboto(12), .foregroundColor = Color::subText()},
                                 UIControlState::normal);
    vc->setTabBarItem(item);
    // The tab bar's child is this wrapper, not the screen itself, which is why the same item is
    // set on both and why cardList has to look inside a navigation controller.
    auto navigation = make<BaseNavigationViewController>(vc);
    navigation->setTabBarItem(item); // the tab bar shows its children's items
    return navigation;
}

namespace {

// The texts of the toasts showing now on the tab's view or on a view inside it (the request
// layer's, shown on the screen on display), hidden there.
std::vector<std::string> takeToastsShowingInTab(const UIViewController& tab)
{
    // Asking only for a loaded view keeps the search from loading one; a tab whose view never
    // loaded has no toast inside it.
    const auto tabView = tab.viewIfLoaded();
    if (!tabView) {
        return {};
    }
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<UIView>> views;
    for (const auto& toast : ToastCenter::shared().toasts()) {
        const auto view = toast.view.lock();
        // A toast whose view is gone, that is not showing, or that sits outside this tab is left
        // alone.
        if (toast.showing && view && view->isDescendant(*tabView)) {
            texts.push_back(toast.text);
            views.push_back(view);
        }
    }
    // Hiding waits until the walk over the toasts is done, so the list is not altered under the
    // loop. By then the texts of all matching toasts are saved, even where two share a view.
    for (const auto& view : views) {
        ToastCenter::shared().hideAllToasts(view);
    }
    return texts;
}

} // namespace

void BaseTabBarController::replaceCardTab(const std::shared_ptr<UIViewController>& root)
{
    // A copy of the tabs, edited below and handed back whole. The toasts must be taken before
    // setViewControllers, while the old tab is still in place.
    auto tabs = viewControllers();
    // What the leaving screens were telling (a refusal that came during the card tab's first
    // load) stays in sight on the tab bar's own view, which stays.
    const auto told = tabs.empty() ? std::vector<std::string>{} : takeToastsShowingInTab(*tabs[0]);
    auto card = createTabbarItem(root, RS::card(), RI::icon_tabbar_card(), RI::icon_tabbar_card_selected());
    if (tabs.empty()) {
        tabs.push_back(card);
    } else {
        tabs[0] = card;
    }
    setViewControllers(std::move(tabs));
    // Shown in the order they were collected, and only after the swap; with nothing collected the
    // tab bar's view is not touched.
    for (const auto& text : told) {
        ToastCenter::shared().showToast(view(), text);
    }
}

void BaseTabBarController::changeToCard(const std::vector<CardModel>& cards)
{
    auto list = make<CardViewController>();
    // The list has its cards before it enters the tab, so it does not first appear without them.
    list->setCards(cards);
    replaceCardTab(list);
}

void BaseTabBarController::changeToApply(const std::vector<CardTypeModel>& types)
{
    auto offer = make<ApplyCardViewController>();
    offer->cardTypes = types;
    replaceCardTab(offer);
}

std::shared_ptr<CardViewController> BaseTabBarController::cardList() const
{
    const auto& tabs = viewControllers();
    auto navigation = tabs.empty() ? nullptr : std::dynamic_pointer_cast<BaseNavigationViewController>(tabs[0]);
    if (!navigation || navigation->viewControllers().empty()) {
        return nullptr;
    }
    // Looks at the bottom of the stack, not the top: with a detail screen pushed over the card
    // list, the list is still found. A different root, such as the placeholder or the apply
    // screen, gives null.
    return std::dynamic_pointer_cast<CardViewController>(navigation->viewControllers().front());
}

void BaseTabBarController::addCardSuccess()
{
    // The cards known before the application: the one the refreshed list adds is the new card.
    std::vector<std::int64_t> known;
    // Must be read before either refresh below, which may change the cache. With 1, 2 and 3 noted
    // and 1, 2, 3 and 4 loaded, card 4 is the one to show.
    for (const auto& card : CardsManager::manager().cards) {
        known.push_back(card.cardId);
    }
    if (auto list = cardList()) {
        // The callback receives the list as its argument and keeps its own copy of the ids, since
        // this method has returned by the time a later answer comes.
        list->requestUserCardList(true, [known](CardViewController& shown) { shown.showFirstCardNotIn(known); });
        return;
    }
    Common::showLoading();
    // The completion holds the tab bar, as the card application expects the list to appear.
    CardsManager::updateCards([self = sharedOf(this), known] {
        Common::hideLoading();
        // Installs the list first, so that the cardList() lookup after it finds the new one and
        // can move it to the added card.
        self->changeToCard(CardsManager::manager().cards);
        if (auto list = self->cardList()) {
            list->showFirstCardNotIn(known);
        }
    });
}
