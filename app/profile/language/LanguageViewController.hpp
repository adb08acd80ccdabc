#pragma once
// The language screen, pushed without arguments from settings: one row per language of
// Localized::manager().languages ("简体中文", "English", as they stand in every language), the
// pending language's row marked (a row whose code contains the pending code), and "Save" fixed
// over the bottom. The pending code starts as the applied one; a row tap only moves the mark, and
// leaving drops it.
//
// Save (always enabled) applies the pending code: the language (the same code again changes
// nothing), then the "locale" device fact that every request sends in "GeneralParam", also when
// unchanged. Then, when the application's delegate is an AppDelegate, the whole signed-in
// interface is rebuilt: the indicator in the centre of its window, and 1.0 second later a new tab
// bar on the profile tab becomes the window's root (the old tree, this screen with it, is
// released), with a new language screen pushed on the profile tab without animation and with the
// tab bar hidden, the profile screen's title emptied; Back leads to the profile screen. Without an
// AppDelegate nothing is rebuilt; without a window nothing is shown or swapped. A second Save
// while a rebuild is pending schedules a second one: the last decides the root.
#include "app/base/table/BaseTableViewController.hpp"

#include <memory>
#include <string>

class UIButton;

class LanguageViewController : public BaseTableViewController {
public:
    LanguageViewController();

    void viewDidLoad() override;

    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

private:
    void setupViews();
    void saveAction();
    void changeLanguageAction();
    void handleDatas();

    std::shared_ptr<UIButton> saveButton_;
    std::string currentLanguage_;
};
