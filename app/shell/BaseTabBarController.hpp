#pragma once
// The window's root for a signed-in user: four tabs (card, wallet, invite, profile; the indexes
// of CommonTabType), each a BaseNavigationViewController over its root screen, titled in the
// language current at creation. The tabs and the add-card registration exist as soon as
// make<BaseTabBarController>() returns, before the view loads:
//
//     auto tabBar = make<BaseTabBarController>();
//     tabBar->setSelectedIndex(index(CommonTabType::profile));
//     window->setRootViewController(tabBar);
//
// The card tab starts with the placeholder, which calls changeToCard() or changeToApply(); each
// replaces only tab 0 (new screen, same title and images), keeping the selection and the other
// stacks; the toasts still showing in the leaving tab (a refusal the request layer told on the
// placeholder) show again, in full, on the tab bar's own view. NotificationKeys::addCard reloads the card list in place when tab 0 shows it, else
// refreshes the card cache under the window's loading indicator and installs a card list filled
// from it (also when the refresh failed); either way the list then shows the first card the
// cache did not hold when the notification came (the card just applied for). The registration
// ends with the tab bar.
#include "app/card/model/CardModel.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"

#include <memory>
#include <string>
#include <vector>

class CardViewController;
class UIImage;

class BaseTabBarController : public UITabBarController {
public:
    void viewDidLoad() override;

    void changeToCard(const std::vector<CardModel>& cards);
    void changeToApply(const std::vector<CardTypeModel>& types);
    void addCardSuccess();

    UIInterfaceOrientationMask supportedInterfaceOrientations() const override
    {
        return UIInterfaceOrientationMask::portrait;
    }
    UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override
    {
        return UIInterfaceOrientation::portrait;
    }

protected:
    void initialize() override;

private:
    void config();
    // Gives the screen its tab item and wraps it in a navigation controller.
    std::shared_ptr<UIViewController> createTabbarItem(const std::shared_ptr<UIViewController>& vc,
                                                       const std::string& title, std::shared_ptr<UIImage> image,
                                                       std::shared_ptr<UIImage> selectedImage);
    // Tab 0's root when it is the card list.
    std::shared_ptr<CardViewController> cardList() const;
    // Puts `root` (with the card tab's title and images) in place of tab 0.
    void replaceCardTab(const std::shared_ptr<UIViewController>& root);
};
