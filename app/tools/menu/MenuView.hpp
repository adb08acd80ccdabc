#pragma once
// A drop-down menu of icon rows over the current screen's navigation controller (bar
// included): a clear layer covering the screen holds the list, so a tap anywhere outside the
// list closes the menu. It fades in and out over 0.5 s; a row tap starts the fade-out and runs
// the row's block at once. The creator keeps one menu, places its list, and shows it again:
//
//     menu_ = make<MenuView>(rows);
//     menu_->table()->setFrame({screenWidth() - w - 10, statusBarHeight() + 44, w, h});
//     menu_->showMenu();
//
// A fade-out removes the layer at its end only when no showMenu() came meanwhile.
#include "app/base/view/BaseView.hpp"
#include "app/tools/menu/MenuModel.hpp"
#include "platform/ui/input/UIGestureRecognizer.hpp"
#include "platform/ui/lists/UITableViewDelegate.hpp"

#include <cstdint>
#include <memory>
#include <vector>

class UITableView;

class MenuView : public BaseView, public UITableViewDataSource, public UITableViewDelegate {
public:
    explicit MenuView(std::vector<MenuModel> menus);
    // A bare view: no rows, list or recogniser.
    explicit MenuView(CGRect frame) : BaseView(frame) {}

    // The list: max(75, widest title + 1) + 62 wide, 50 per row; at (0, 0) until placed.
    const std::shared_ptr<UITableView>& table() const { return table_; }

    // Adds the layer to the current screen's navigation controller's view, on top, and fades it
    // in from alpha 0; nothing without such a controller.
    void showMenu();
    // Fades the layer out and then takes it off screen.
    void hideMenu();

    // Whether a point of the layer lies outside the list (its border counts as inside): only
    // there does the layer's tap begin.
    bool isOutsideList(CGPoint point) const;

    // ---- the list's data source and delegate ----
    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

protected:
    void initialize() override;

private:
    void setupViews();
    void tapAction();

    std::vector<MenuModel> menus_;
    bool working_ = false;
    std::shared_ptr<UITableView> table_;
    std::shared_ptr<UIGestureRecognizerDelegate> tapDelegate_;
    // Counts showMenu() calls, so a fade-out knows whether it was overtaken.
    std::uint64_t shows_ = 0;
};
