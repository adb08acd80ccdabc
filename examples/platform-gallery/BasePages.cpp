/*
 * Builds the pages that show the app's screen bases inside a complete window. tabbedWindow makes
 * four tabs, each with its own navigation stack, and hands the first stack back through its
 * pointer argument. tabRootPage returns that window as it is, while pushedPage pushes a second
 * screen on the first stack and may repaint its bar. The run loop is emptied after each of these
 * transitions, so the view returned is at rest.
 */
#include "examples/platform-gallery/BasePages.hpp"

#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UINavigationControllerChange.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/controllers/UITabBarItem.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <string>
#include <utility>

namespace gallery {

namespace {

// A screen of the app in its plainest form: a title and a card with one line of text.
class SampleScreen : public BaseViewController {
public:
    SampleScreen(std::string title, std::string text) : title_(std::move(title)), text_(std::move(text)) {}

    void viewDidLoad() override
    {
        // The order matters: updateViews writes into the label that setupViews creates.
        BaseViewController::viewDidLoad();
        setupViews();
        updateViews();
    }

private:
    void setupViews()
    {
        view()->setBackgroundColor(Color::lightBackground());
        card_ = chain<UIView>().bgColor(Color::background()).cornerRadius(8).asChildOf(*view());
        textLabel_ = chain<UILabel>().font(UIFontExt::roboto(15)).textColor(Color::text()).numOfLines(0).asChildOf(*card_);
        // The card gets no height of its own. The label is pinned to all four of its edges, so the
        // wrapped text plus 16 points above and below decides it. On a 375-point screen the card
        // is 343 wide and the label 311.
        card_->snp().makeConstraints([&](ConstraintMaker& make) {
            make.top().equalToSuperview().offset(16);
            make.left().right().equalToSuperview().inset(16);
        });
        textLabel_->snp().makeConstraints([&](ConstraintMaker& make) { make.edges().equalToSuperview().inset(16); });
    }

    void updateViews()
    {
        setTitle(title_);
        textLabel_->setText(text_);
    }

    std::shared_ptr<UIView> card_;
    std::shared_ptr<UILabel> textLabel_;
    std::string title_;
    std::string text_;
};

// A window with the app's tabs, each a stack of its own; the first tab selected.
std::shared_ptr<UIWindow> tabbedWindow(std::shared_ptr<UINavigationController>* firstStack)
{
    // The back arrow is read by name from the app's resources.
    Bundle::setMain(Bundle::atPath(VORLIX_APP_RESOURCES));
    auto window = make<UIWindow>();
    auto tabs = make<UITabBarController>();
    tabs->tabBar()->setTintColor(Color::text());
    // Kept in tab order, because the front entry is the stack returned to the caller.
    UITabBarController::Children stacks;
    for (const char* name : {"Card", "Wallet", "Invite", "Me"}) {
        auto root = make<SampleScreen>(name, std::string("The root screen of the ") + name + " tab.");
        auto stack = make<BaseNavigationViewController>(root);
        stack->setTabBarItem(make<UITabBarItem>(name, nullptr, nullptr));
        stacks.push_back(stack);
    }
    tabs->setViewControllers(stacks);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
    *firstStack = std::dynamic_pointer_cast<UINavigationController>(stacks.front());
    return window;
}

std::shared_ptr<UIView> tabRootPage()
{
    // Not used afterwards, but tabbedWindow writes through the pointer without a check, so it
    // needs a real target.
    std::shared_ptr<UINavigationController> stack;
    return tabbedWindow(&stack);
}

std::shared_ptr<UIView> pushedPage(bool lightgray)
{
    std::shared_ptr<UINavigationController> stack;
    auto window = tabbedWindow(&stack);
    stack->pushViewController(make<SampleScreen>("Card details", "A pushed screen: the back arrow, no tab bar."), true);
    // Lets the animated push finish, so the bar is repainted, if asked for, with the pushed screen
    // already in place.
    RunLoop::main().runUntilIdle();
    if (lightgray) {
        change(*stack, Color::lightBackground());
    }
    return window;
}

} // namespace

std::vector<Page> basePages()
{
    return {
        {"base-tab-root", tabRootPage},
        {"base-pushed", [] { return pushedPage(false); }},
        {"base-pushed-lightgray", [] { return pushedPage(true); }},
    };
}

} // namespace gallery
