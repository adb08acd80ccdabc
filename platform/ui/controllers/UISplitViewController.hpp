#pragma once
// A container of screens shown side by side on large screens (a list and its detail). On the
// phone it is collapsed: every child's view fills the container, the last child on top.
//
//     auto split = make<UISplitViewController>();
//     split->setViewControllers({listNav, detailNav});
//
// The children may be set before the view loads; a new list keeps the children it shares with
// the old one (compared by identity) and releases the others.
#include "platform/ui/controllers/UIViewController.hpp"

#include <memory>
#include <vector>

class UISplitViewController : public UIViewController {
public:
    using Children = std::vector<std::shared_ptr<UIViewController>>;

    UISplitViewController() = default;
    ~UISplitViewController() override;

    // The children, primary first.
    const Children& viewControllers() const { return children_; }
    void setViewControllers(Children viewControllers);

protected:
    void loadView() override;
    void layoutChildViews() override;

private:
    Children children_;
};
