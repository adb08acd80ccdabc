// Pictures of the base list screen for a person to look at: rows under a table header, the
// footer loading after a pull-up, the same list empty, and a bottom button over scrolled rows. They go
// to $VORLIX_GALLERY_DIR when it is set, else to the test's own data folder.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/base/table/CommonSeparatorStyle.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "app/tools/Color.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <cstdlib>

namespace {

// Renders a list screen in four states and writes each as a PNG. The screen takes its cells from
// the base class and fills in their text, while the fixture puts it in the window, hands it rows,
// reloads the table and draws the whole window. Pulls and drags change the screen that is on
// display, so a picture has to be taken before the next step.
class GalleryListScreen : public BaseTableViewController {
public:
    // Read in viewDidLoad, so it has to be set before the view loads; show sets it right after
    // making the screen.
    bool withButton = false;

    void viewDidLoad() override
    {
        BaseTableViewController::viewDidLoad();
        commonSeparatorStyle(*table());
        if (withButton) {
            // The button variant gets no refresh header or footer. The pull-up in the test needs
            // the footer of the other branch.
            setupBottomButton("Add address");
        } else {
            ::addHeader(*table(), {});
            ::addFooter(*table(), {});
        }
    }

    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        auto cell = BaseTableViewController::cellForRowAt(tableView, indexPath);
        if (const auto* text = data<std::string>(static_cast<std::size_t>(indexPath.row))) {
            cell->textLabel()->setText(*text);
        }
        return cell;
    }

protected:
    void setupTableHeaderViews() override
    {
        BaseTableViewController::setupTableHeaderViews();
        auto title = make<UILabel>();
        title->setText("Exchange records");
        // The label needs its superview before the constraints below can refer to it.
        tableHeaderView->addSubview(title);
        title->snp().makeConstraints([](ConstraintMaker& make) {
            // Top and bottom are both tied, so the label's height decides the header's: a label of
            // 20 points asks for 24 + 20 + 12 = 56.
            make.top().equalToSuperview().offset(24);
            make.left().equalToSuperview().offset(24);
            make.bottom().equalToSuperview().offset(-12);
        });
    }
};

class ListGalleryTest : public ScreenTest {
protected:
    std::shared_ptr<GalleryListScreen> show(int rows, bool withButton = false)
    {
        auto screen = make<GalleryListScreen>();
        screen->withButton = withButton;
        window->setRootViewController(screen);
        drain();
        std::vector<std::any> values;
        for (int i = 1; i <= rows; ++i) {
            // The sum is a std::string, the type that cellForRowAt asks data for.
            values.emplace_back("Record " + std::to_string(i));
        }
        screen->setDatas(std::move(values));
        screen->table()->reloadData();
        drain();
        return screen;
    }
    void picture(const std::string& name)
    {
        const char* dir = std::getenv("VORLIX_GALLERY_DIR");
        const auto folder = dir ? std::filesystem::path(dir) : home() / "gallery";
        std::filesystem::create_directories(folder);
        window->layoutIfNeeded();
        auto shot = graphics::renderView(*window, 1);
        // ASSERT leaves this function but not the test, so the remaining pictures are still
        // attempted.
        ASSERT_TRUE(shot);
        EXPECT_TRUE(graphics::writePNG(*shot, folder / (name + ".png")));
    }
};

TEST_F(ListGalleryTest, Pictures)
{
    auto list = show(20);
    picture("list");
    list_drivers::pullUp(list->table()); // the footer starts loading and stays so
    picture("list-loading-more");
    show(0);
    picture("list-empty");
    auto withButton = show(20, true);
    list_drivers::drag(withButton->table(), -2000);
    picture("list-bottom-button");
}

} // namespace
