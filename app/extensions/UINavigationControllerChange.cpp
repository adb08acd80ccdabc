/*
 * Restyles a navigation bar by editing a copy of its standard appearance and installing that copy
 * for both scroll states.
 */
#include "app/extensions/UINavigationControllerChange.hpp"

#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"

void change(UINavigationController& navigationController, const UIColor& color)
{
    changeAppearance(navigationController,
                     [&](UINavigationBarAppearance& appearance) { appearance.backgroundColor = color; });
}

void changeAppearance(UINavigationController& navigationController,
                      const std::function<void(UINavigationBarAppearance&)>& edit)
{
    const auto& bar = navigationController.navigationBar();
    // Starting from the current appearance keeps whatever the edit leaves alone: a colour change
    // does not lose the title attributes.
    auto appearance = bar->standardAppearance();
    edit(appearance);
    bar->setStandardAppearance(appearance);
    bar->setScrollEdgeAppearance(appearance);
}
