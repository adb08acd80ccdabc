// The tool views' pages: the copy view in its default and invite styles with copy rows in a
// table, the chip filter with "All" and then "Payout" selected, and the drop-down menu open over
// a screen.
#include "examples/tools-gallery/KitPages.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/copy/TitleValueCopyCell.hpp"
#include "app/tools/copy/TitleValueCopyView.hpp"
#include "app/tools/filter/FilterView.hpp"
#include "app/tools/menu/MenuView.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIViewAnimation.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewDelegate.hpp"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds sample pages from the real tool views and writes each as a PNG, in English and then in
// simplified Chinese. Each page function creates its own views, lets layout and animations finish
// where it needs to, and hands the result to one shared writer that reports success. The copy and
// chip pages are bare views of a fixed width, while the menu page needs a key window with a
// navigation stack. The results are combined into one flag, so a failed page does not stop the
// later ones.
constexpr double pageWidth = 375;

bool write(UIView& view, const fs::path& file)
{
    // Frames and table rows must be in place before rendering. At scale 2 a page 375 points wide
    // becomes 750 pixels wide.
    view.layoutIfNeeded();
    auto image = graphics::renderView(view, 2);
    bool written = image && graphics::writePNG(*image, file);
    std::printf(written ? "%s\n" : "could not write %s\n", file.c_str());
    return written;
}

// Card data as the card sheet lists it.
class CopyRowsSource : public UITableViewDataSource {
public:
    int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        // The cast relies on the table having TitleValueCopyCell registered under this identifier,
        // which writeCopyPage does before it sets the data source. The result is used without a
        // null check.
        auto cell = std::dynamic_pointer_cast<TitleValueCopyCell>(
            tableView.dequeueReusableCell(cellID<TitleValueCopyCell>(), indexPath));
        cell->setModel(rows.at(static_cast<std::size_t>(indexPath.row)));
        return cell;
    }

    std::vector<BaseCellModel> rows{{.title = "Card number", .content = "5412 7512 3412 3456"},
                                    {.title = "Expiry", .content = "09/29"},
                                    {.title = "CVV", .content = "123"}};
};

// The deposit page's two views, the invite code view, and the card rows.
bool writeCopyPage(const fs::path& file)
{
    auto page = make<UIView>(CGRect{0, 0, pageWidth, 420});
    page->setBackgroundColor(Color::lightBackground());
    auto address = make<TitleValueCopyView>(RS::recharge_Address(), "");
    address->update("TXr9aQ7mPz3Lk2Wv8Yb4Nc6Hd1Jf5Gs0UeTXr9aQ7mPz3Lk2Wv8Yb4Nc6Hd1Jf5Gs0Ue");
    auto network = make<TitleValueCopyView>(RS::main_Network(), "");
    network->update("TRC20");
    auto invite = make<TitleValueCopyView>(RS::invite_Code(), "VX7K2Q");
    invite->inviteStyle();
    double y = 16;
    for (const auto& view : {address, network, invite}) {
        // Priority 1000 holds the width at the page's 375 points, while 50 lets the height give
        // way to the content, so each view gets the height it asks for.
        const double height = view->systemLayoutSizeFitting({pageWidth, 0}, 1000, 50).height;
        view->setFrame({0, y, pageWidth, height});
        page->addSubview(view);
        // Leaves a 16 point gap under each view. With heights of 40, for example, the views start
        // at 16, 72 and 128, and the table at 184.
        y += height + 16;
    }
    // Held in a local until the page is written, so the source is alive whenever the table asks
    // for cells.
    auto source = std::make_shared<CopyRowsSource>();
    // 156 points, enough for the three rows of CopyRowsSource at 52 each. The row height itself
    // comes from the cell class, so a change there or an added row means changing this frame too.
    auto table = make<UITableView>(CGRect{0, y, pageWidth, 3 * 52});
    register_(*table, AnyClass::of<TitleValueCopyCell>());
    table->setRowHeight(rowHeight<TitleValueCopyCell>());
    table->setDataSource(source);
    page->addSubview(table);
    return write(*page, file);
}

bool writeChipsPage(bool tapPayout, const fs::path& file)
{
    auto page = make<UIView>(CGRect{0, 0, pageWidth, 38});
    auto filter = make<FilterView>(std::vector<FilterModel>{{RS::all(), "ALL", true},
                                                            {RS::topup(), "TOPUP"},
                                                            {RS::payout(), "PAYOUT"},
                                                            {RS::transfer(), "TRANSFER"}});
    filter->setFrame({0, 0, pageWidth, 38});
    page->addSubview(filter);
    filter->layoutIfNeeded();
    if (tapPayout) {
        auto collection = filter->collection();
        // Calls the selection handler directly, as a tap would. Rows count from 0, so 2 is the
        // "PAYOUT" chip; reordering the models above would select another one.
        filter->didSelectItemAt(*collection, {.section = 0, .row = 2});
        // The selection's animations and any queued work have to finish first, or the picture
        // could catch the chips halfway.
        view_animation::completeAllAnimationsForTesting();
        RunLoop::main().runUntilIdle();
    }
    return write(*page, file);
}

bool writeMenuPage(const fs::path& file)
{
    auto window = make<UIWindow>();
    auto screen = make<BaseViewController>();
    screen->setTitle(RS::invite_Code());
    screen->view()->setBackgroundColor(Color::lightBackground());
    window->setRootViewController(make<BaseNavigationViewController>(screen));
    window->makeKeyAndVisible();
    // Lets the navigation stack settle before the menu is placed over it.
    RunLoop::main().runUntilIdle();
    auto menu = make<MenuView>(std::vector<MenuModel>{{RI::icon_copy(), RS::invite_Code(), nullptr},
                                                      {RI::icon_invite_copy(), RS::invite_Link(), nullptr},
                                                      {RI::icon_copy(), RS::recharge_Address(), nullptr}});
    auto frame = menu->table()->frame();
    // Keeps the menu's own size and moves only its origin: the right edge ends 10 points from the
    // screen's, and the top sits 44 points, a standard navigation bar, below the status bar. On a
    // 375 point screen a menu 150 wide starts at x 215.
    frame.origin = {screenWidth() - frame.size.width - 10, statusBarHeight() + 44};
    menu->table()->setFrame(frame);
    menu->showMenu();
    view_animation::completeAllAnimationsForTesting();
    RunLoop::main().runUntilIdle();
    // Renders the window rather than the screen's view, so that the navigation bar is in the
    // picture.
    const bool written = write(*window, file);
    // Only after writing, since this takes the screen out of the window.
    window->setRootViewController(nullptr);
    return written;
}

} // namespace

bool writeKitPages(const fs::path& folder)
{
    bool written = true;
    for (const std::string language : {"en", "zh-Hans"}) {
        // Set before the pages are built, because they fetch their texts while being constructed.
        // The last language stays set on return.
        Localized::manager().setLanguage(language);
        // The call stands left of && so that it runs even after an earlier failure; the other way
        // round, one failed page would skip all later ones.
        written = writeCopyPage(folder / ("copy-rows-" + language + ".png")) && written;
        written = writeChipsPage(false, folder / ("chips-all-" + language + ".png")) && written;
        written = writeChipsPage(true, folder / ("chips-payout-" + language + ".png")) && written;
        written = writeMenuPage(folder / ("menu-" + language + ".png")) && written;
    }
    return written;
}
