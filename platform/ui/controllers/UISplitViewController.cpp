/*
 * Keeps a list of child screens and stacks their views at full size in one container view. A list
 * set before the view loads is only recorded, and loadView() adds the views later.
 */
#include "platform/ui/controllers/UISplitViewController.hpp"

#include "platform/ui/core/UIView.hpp"
#include "platform/ui/internal/ChildListChange.hpp"

UISplitViewController::~UISplitViewController() = default;

void UISplitViewController::loadView()
{
    UIViewController::loadView();
    for (const auto& child : children_) {
        view()->addSubview(child->view());
    }
}

void UISplitViewController::setViewControllers(Children viewControllers)
{
    auto self = sharedOf(this);
    auto [next, added, removed] = childListChange(children_, viewControllers, this);
    for (const auto& child : removed) {
        child->willMove(nullptr);
        // Checked with viewIfLoaded() so that no view is loaded only to be removed; a view that
        // has since moved to another parent stays there.
        if (const auto& gone = child->viewIfLoaded(); gone && viewIfLoaded() && gone->superview() == viewIfLoaded()) {
            gone->removeFromSuperview();
        }
        child->removeFromParent();
    }
    children_ = std::move(next);
    for (const auto& child : added) {
        addChild(child);
    }
    if (const auto& container = viewIfLoaded()) {
        for (const auto& child : children_) {
            container->addSubview(child->view()); // in list order: the last on top
        }
        container->setNeedsLayout();
    }
    // Only new children are told, once they are in the list and their views are in place.
    for (const auto& child : added) {
        child->didMove(self);
    }
}

void UISplitViewController::layoutChildViews()
{
    const CGRect bounds = view()->bounds();
    for (const auto& child : children_) {
        child->view()->setFrame(bounds);
    }
}
