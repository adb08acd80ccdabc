/*
 * Lets the user pick a language and rebuilds the tab interface in it. currentLanguage_ holds the
 * pending code: the constructor takes it from Localized, a tap replaces it, and handleDatas works
 * out the marks from it at every rebuild of the rows. Only changeLanguageAction writes it back,
 * and it then swaps the window's root for a new tab bar after a delay.
 */
#include "app/profile/language/LanguageViewController.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/base/model/BaseCellModels.hpp"
#include "app/base/table/CommonSeparatorStyle.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/profile/language/LanguageCell.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/tools/runinfo/DeviceInfo.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

// Uses find because operator[] cannot be called on a const map; a missing key gives an empty
// string.
std::string valueOf(const std::map<std::string, std::string>& entry, const std::string& key)
{
    const auto found = entry.find(key);
    return found == entry.end() ? std::string() : found->second;
}

} // namespace

LanguageViewController::LanguageViewController() : currentLanguage_(Localized::manager().currentLanguage()) {}

void LanguageViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
    handleDatas();
}

void LanguageViewController::setupViews()
{
    setTitle(RS::language());
    commonSeparatorStyle(*table());
    table()->setRowHeight(rowHeight<LanguageCell>());
    registerAll(*table(), {AnyClass::of<LanguageCell>()});
    // The button's top edge lies 16 + 58 = 74 above the safe area; the other 16 keeps a gap
    // between it and the last row at the end of the scroll.
    table()->setContentInset({16, 0, 16 + bottomSafeAreaHeight() + 58 + 16, 0});

    saveButton_ = colorBackgroundButton(RS::btn_Save(), {.action = bindWeak(this, &LanguageViewController::saveAction)})
                      .asChildOf(*view());
    saveButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(58);
        make.left().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
        make.bottom().equalToSuperview().offset(-(16 + bottomSafeAreaHeight()));
    });
}

void LanguageViewController::handleDatas()
{
    std::vector<std::any> rows;
    for (const auto& entry : Localized::manager().languages) {
        const std::string code = valueOf(entry, "code");
        // The match is by substring: a pending "en" would mark a row with the code "en-US", but
        // not the other way round. The test for an empty pending code is needed because find gives
        // 0 for an empty string, which would mark every row that has a code.
        rows.emplace_back(BaseCellImageSelectModel{
            .title = valueOf(entry, "name"),
            .content = code,
            .select = !code.empty() && !currentLanguage_.empty() && code.find(currentLanguage_) != std::string::npos,
        });
    }
    setDatas(std::move(rows));
}

std::shared_ptr<UITableViewCell> LanguageViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<LanguageCell>(tableView.dequeueReusableCell(cellID<LanguageCell>(), indexPath));
    const auto* row = data<BaseCellImageSelectModel>(static_cast<std::size_t>(indexPath.row));
    cell->setModel(row ? std::optional(*row) : std::nullopt);
    return cell;
}

void LanguageViewController::didSelectRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    if (const auto* row = data<BaseCellImageSelectModel>(static_cast<std::size_t>(indexPath.row))) {
        currentLanguage_ = row->content;
        // row points into the rows that handleDatas replaces, so it must not be used from here on.
        handleDatas();
        tableView.reloadData();
    }
}

void LanguageViewController::saveAction()
{
    changeLanguageAction();
}

void LanguageViewController::changeLanguageAction()
{
    // The language is applied before the tab bar is created, so that texts read while the new
    // screens are built come out in it.
    Localized::manager().setLanguage(currentLanguage_);
    DeviceInfo::sharedInfo().setInfo("locale", currentLanguage_);

    auto tabBar = make<BaseTabBarController>();
    // Without controllers, size() - 1 would wrap round to a huge unsigned index; with 4 of them it
    // selects index 3.
    if (!tabBar->viewControllers().empty()) {
        tabBar->setSelectedIndex(tabBar->viewControllers().size() - 1);
    }
    auto delegate = AppDelegate::current();
    if (!delegate) {
        return;
    }
    if (delegate->window) {
        showLoading(delegate->window);
    }
    // The block keeps the delegate and the new tab bar alive but does not capture this screen,
    // which may be gone by then. The window is read again when the block runs.
    DispatchQueue::main().asyncAfter(1.0, [delegate, tabBar] {
        const auto window = delegate->window;
        if (window) {
            window->setRootViewController(tabBar);
        }
        auto screen = make<LanguageViewController>();
        screen->hidesBottomBarWhenPushed = true;
        if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController())) {
            if (auto top = navigation->topViewController()) {
                top->navigationItem()->setTitle("");
            }
            navigation->pushViewController(screen, false);
            if (window) {
                hideLoading(window);
            }
        }
    });
}
