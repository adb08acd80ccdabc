#pragma once
// A popup that lists rows of a title (left) and a description (right) under its title, with
// action buttons in the caller's order below the rows. At most 8 rows show at once (45 high
// each); more scroll. The rows are for reading: a tap on one does nothing.
//
//     make<AlertActionListPopupView>(RS::fee_Title(), std::vector<ListPopupModel>{{"Top-up", "1.00 USD"}},
//                                    std::vector<AlertActionModel>{{RS::btn_Confirm(), AlertActionType::sure}})
//         ->showPopup();
//
// A button closes the popup and its action's block runs once it has gone. The title is never
// hidden and takes any spare height (the popup is at least 200 high, 50 points narrower than
// the screen). The popup also holds a close button without size or place, so nothing reaches it.
#include "app/popup/AlertActionBasePopupView.hpp"
#include "platform/ui/lists/UITableViewDelegate.hpp"

#include <memory>
#include <string>
#include <vector>

class UIButton;
class UITableView;

struct ListPopupModel {
    std::string title = "";
    std::string desc = "";
};

class AlertActionListPopupView : public AlertActionBasePopupView, public UITableViewDataSource, public UITableViewDelegate {
public:
    // The reuse id of the rows' cells (never registered: the popup makes them).
    static constexpr const char* cellID = "AlertActionListPopupViewCellID";
    static constexpr CGFloat rowHeight = 45;
    static constexpr int maxVisibleRows = 8;

    AlertActionListPopupView(std::string title, std::vector<ListPopupModel> datas,
                             std::vector<AlertActionModel> actions = {});

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;

protected:
    void initialize() override;

private:
    void setupViews();

    std::vector<ListPopupModel> datas_;
    std::shared_ptr<UIButton> closeB_;
    std::shared_ptr<UITableView> table_;
};
