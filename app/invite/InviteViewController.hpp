#pragma once
// The invite tab: a banner, "Earn Money By Refer" with its subtitle (always naming "$10"), the
// statistics card (InviteHistoryView.hpp), the card of the invitation code and link
// (InviteCodeView.hpp), and the fixed "Invite Friends" button, which opens the poster through
// Common::showInviteShare with the record the tab holds (none before the answer: it loads one).
// The table has no rows: the header is the content, measured once when it is built.
//
// The statistics (API::inviterData) are asked for each time the tab appears, at most once every
// few seconds (ReloadThrottle), so a friend who signed up meanwhile counts when the tab is shown
// again; there is no pull-down. A refused or failed answer, or one without a record, keeps what
// the tab shows (the placeholders at first) and tells nothing of the screen's own (the request
// layer's toasts apply).
#include "app/base/table/BaseTableViewController.hpp"
#include "app/common/ReloadThrottle.hpp"
#include "app/invite/model/InviterModel.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

#include <memory>
#include <optional>

class InviteCodeView;
class InviteHistoryView;

class InviteViewController : public BaseTableViewController, public RootViewControllerDelegate {
public:
    const std::shared_ptr<InviteHistoryView>& historyView() const { return historyView_; }
    const std::shared_ptr<InviteCodeView>& codeView() const { return codeView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}

protected:
    void setupTableHeaderViews() override;

private:
    void setModel(const InviterModel& model);
    void setupViews();
    void request();

    std::shared_ptr<InviteHistoryView> historyView_;
    std::shared_ptr<InviteCodeView> codeView_;
    std::optional<InviterModel> model_;
    ReloadThrottle reloads_;
};
