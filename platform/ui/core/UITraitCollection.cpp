/*
 * Keeps one system-wide interface style in an atomic that starts as light and goes back to light
 * on a process-state reset; unspecified is stored as light, so readers get a definite style.
 */
#include "platform/ui/core/UITraitCollection.hpp"

#include "platform/foundation/ProcessState.hpp"

#include <atomic>

namespace {

std::atomic<UIUserInterfaceStyle>& systemStyle()
{
    static auto* style = [] {
        // Not deleted, so the pointer held by the reset callback stays valid.
        auto* s = new std::atomic<UIUserInterfaceStyle>(UIUserInterfaceStyle::light);
        onResetProcessState([s] { s->store(UIUserInterfaceStyle::light); });
        return s;
    }();
    return *style;
}

} // namespace

UITraitCollection UITraitCollection::system()
{
    return UITraitCollection{systemStyle().load()};
}

void UITraitCollection::setSystemUserInterfaceStyle(UIUserInterfaceStyle style)
{
    systemStyle().store(style == UIUserInterfaceStyle::unspecified ? UIUserInterfaceStyle::light : style);
}
