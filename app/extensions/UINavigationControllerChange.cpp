#include "app/extensions/UINavigationControllerChange.hpp"

#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"

void change(UINavigationController& navigationController, const UIColor& color)
{
    const auto& bar = navigationController.navigationBar();
    auto appearance = bar->standardAppearance();
    appearance.backgroundColor = color;
    bar->setStandardAppearance(appearance);
    bar->setScrollEdgeAppearance(appearance);
}
