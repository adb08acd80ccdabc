#pragma once
// The developer screen, pushed without arguments from the settings row "Test": two sections of
// settings rows with fixed texts, "TOOL" ("Face ID", "Face ID Login") and "API" ("平台支持的信用卡列表"),
// under plain headers 30 high.
//
// "Face ID" runs the biometric check (Common::authenticateWithFaceID, whose completion arrives on
// the main queue): "success" as a toast on the screen's view when it passes, the error's text when
// it fails with one (the device cannot run it: "Face ID is not supported on this device" in
// English, without a prompt), nothing for a
// failure without an error, and nothing once the screen is gone.
//
// The sample request (GET "/card/all/credit") shows the indicator on the screen's view until it
// answers; a good answer mapped into CardModel is logged at info level, also when the screen was
// left before it. Nothing else is shown.
#include "app/base/table/BaseTableViewController.hpp"

#include <functional>
#include <optional>
#include <string>

class TestViewController : public BaseTableViewController {
public:
    void viewDidLoad() override;

    int numberOfSections(UITableView& tableView) override;
    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(UITableView& tableView, int section) override;
    CGFloat heightForHeaderInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, int section) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

    void requestAllCredit();

private:
    void setupViews();
    void handleDatas();
    void faceCheck();
};
