/*
 * Sizes a list to its titles, puts it on a full-screen clear layer and fades that layer in and out
 * over the navigation controller's view. The menu is the list's data source and delegate, while a
 * separate delegate object keeps the layer's tap recogniser from taking touches meant for rows. A
 * row tap and an outside tap both lead to hideMenu(). The two fades are linked by shows_, which
 * the end of a fade-out compares with its value at the start.
 */
#include "app/tools/menu/MenuView.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/base/table/CommonSeparatorStyle.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringMeasure.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/menu/MenuCell.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/input/UITapGestureRecognizer.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <algorithm>
#include <cstddef>

namespace {

constexpr double fadeDuration = 0.5;
// Beside the title: 16 margin, 18 icon, 12 gap, 16 margin.
constexpr CGFloat rowParts = 62;

// Lets the layer's tap begin only outside the list.
class LayerTapDelegate : public UIGestureRecognizerDelegate {
public:
    explicit LayerTapDelegate(std::weak_ptr<MenuView> menu) : menu_(std::move(menu)) {}

    std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer& gestureRecognizer) override
    {
        auto menu = menu_.lock();
        // Once the menu is gone there is no list to protect, so the tap may begin.
        return menu ? menu->isOutsideList(gestureRecognizer.locationIn(menu.get())) : true;
    }

private:
    // Weak because the menu owns this delegate through tapDelegate_; a strong pointer would keep
    // both alive for good.
    std::weak_ptr<MenuView> menu_;
};

} // namespace

MenuView::MenuView(std::vector<MenuModel> menus)
    : BaseView(CGRect{0, 0, screenWidth(), screenHeight()}), menus_(std::move(menus)), working_(true)
{
}

void MenuView::initialize()
{
    BaseView::initialize();
    if (working_) {
        setupViews();
    }
}

void MenuView::setupViews()
{
    setBackgroundColor(UIColor::clear());
    auto tap = make<UITapGestureRecognizer>(bindWeak(this, &MenuView::tapAction));
    tapDelegate_ = std::make_shared<LayerTapDelegate>(weakOf(this));
    tap->setDelegate(tapDelegate_);
    addGestureRecognizer(tap);

    // Titles are measured within the screen width less 100 and the row's fixed parts, which is 228
    // on a screen 390 wide. A widest title of 90 gives 91 and a list 153 wide; one of 40 stays at
    // the minimum of 75 and gives 137.
    CGFloat width = 75;
    for (const auto& menu : menus_) {
        const CGFloat measured = sizeFor(menu.title, screenWidth() - 100 - rowParts, 19, UIFontExt::roboto(14)).width;
        width = std::max(width, measured + 1);
    }
    table_ = make<UITableView>(CGRect{0, 0, width + rowParts, static_cast<CGFloat>(menus_.size()) * 50},
                               UITableViewStyle::plain);
    table_->setBackgroundColor(Color::background());
    table_->layer()->cornerRadius = 6;
    table_->setClipsToBounds(true);
    table_->showsVerticalScrollIndicator = false;
    // Scrolling is off, so the frame has to show every row: the 50 per row above must match
    // MenuCell's rowHeight().
    table_->setScrollEnabled(false);
    table_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(sharedOf(this)));
    table_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(sharedOf(this)));
    table_->setRowHeight(rowHeight<MenuCell>());
    register_(*table_, AnyClass::of<MenuCell>());
    commonSeparatorStyle(*table_, Color::separator(), {.top = 0, .left = 16, .bottom = 0, .right = 16});
    addSubview(table_);
}

void MenuView::showMenu()
{
    if (!working_) {
        return;
    }
    setAlpha(0);
    auto current = Common::currentViewController();
    auto navigation = current ? current->navigationController() : nullptr;
    if (!navigation) {
        return;
    }
    ++shows_;
    auto self = sharedOf(this);
    auto container = navigation->view();
    // A menu shown again during its fade-out is still in the container, so it is only raised.
    if (superview() == container) {
        container->bringSubviewToFront(self);
    } else {
        container->addSubview(self);
    }
    UIView::animate(fadeDuration, [self] { self->setAlpha(1); });
}

void MenuView::hideMenu()
{
    auto self = sharedOf(this);
    const std::uint64_t showsAtHide = shows_;
    UIView::animate(
        fadeDuration, [self] { self->setAlpha(0); },
        [self, showsAtHide](bool) {
            // If shows_ was 1 at the hide and showMenu() made it 2 during the fade, the layer
            // stays; if it is still 1, the layer goes.
            if (self->shows_ == showsAtHide) {
                self->removeFromSuperview();
            }
        });
}

void MenuView::tapAction()
{
    hideMenu();
}

int MenuView::numberOfRowsInSection(UITableView& /*tableView*/, int /*section*/)
{
    return static_cast<int>(menus_.size());
}

std::shared_ptr<UITableViewCell> MenuView::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(cellID<MenuCell>(), indexPath);
    if (auto row = std::dynamic_pointer_cast<MenuCell>(cell)) {
        row->setModel(menus_.at(static_cast<std::size_t>(indexPath.row)));
    }
    return cell;
}

void MenuView::didSelectRowAt(UITableView& /*tableView*/, const IndexPath& indexPath)
{
    hideMenu();
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < menus_.size() && menus_[row].block) {
        auto block = menus_[row].block; // a copy: the block may release this menu
        block();
    }
}

bool MenuView::isOutsideList(CGPoint point) const
{
    if (!table_) {
        return true;
    }
    const CGRect list = table_->frame();
    // Strict comparisons count the edge as inside: for a list 137 wide at x 0, a point at x 137 is
    // inside and one at 138 is outside.
    return point.x < list.minX() || point.x > list.maxX() || point.y < list.minY() || point.y > list.maxY();
}
