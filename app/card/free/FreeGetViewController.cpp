#include "app/card/free/FreeGetViewController.hpp"

#include "app/card/free/FreeGetRecordViewController.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"

void FreeGetViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
}

void FreeGetViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    changeNavigationBarBackgroundColor(*this, Color::lightBackground1());
}

void FreeGetViewController::setupViews()
{
    view()->setBackgroundColor(Color::lightBackground1());
    table()->setBackgroundColor(Color::lightBackground1());
    std::shared_ptr<UIButton> record =
        textButton(RS::record(), {.textColor = Color::text(),
                                  .font = UIFontExt::roboto(14),
                                  .action = [] { Common::push(make<FreeGetRecordViewController>(), true); }});
    navigationItem()->setRightBarButtonItem(make<UIBarButtonItem>(record));
}
