#pragma once
// The bottom sheet in which the user picks the USDT network of the deposit or the withdraw
// page: a grab handle, the title "Network", the tip that a wrong network loses the assets, one
// row per network (USDTWithdrawSelectNetworkSheetCell) and Confirm.
//
//     auto sheet = make<USDTWithdrawSelectNetworkSheet>(
//         toAnys(infos), [weak = weakOf(this), infos](std::int64_t index) { ... infos[index] ... },
//         indexOfTheNetworkOnDisplay);
//     sheet->showPopup(BasePopupView::Style::actionSheet);
//
// A page that shows one of its networks opens the sheet with present(): the network on display
// marked, and the confirmed element handed back from the list as it was at the opening.
//
//     USDTWithdrawSelectNetworkSheet::present<CryptoDepositInfoModel>(
//         infos_, [&](const auto& info) { return isOnDisplay(info); },
//         [weak = weakOf(this)](const CryptoDepositInfoModel& info) { ... });
//
// `datas` holds CryptoDepositInfoModel or CryptoWithdrawInfoModel values, one kind per sheet;
// the sheet keeps its own copy. The row of `initialIndex` is marked when the sheet opens (and
// scrolled into sight); an index that names no row counts as 0. A row tap moves the mark there
// and neither confirms nor closes. Confirm reports the marked row, so Confirm without a tap
// keeps the caller's network: it calls confirmBlock with the index, then dismisses the sheet,
// once per showing. With no rows, Confirm only closes the sheet: the block never receives an
// index that names no row. A tap on the background closes it without a call.
//
// Layout: as wide as the screen, its top corners rounded (24) at every layout pass, and as high
// as its content, fixed when built: handle 12 from the top, title 24 below it, the tip (wrapping)
// 24 below that, the list at once below the tip, n x 72 + the bottom inset high (n the rows,
// at most 5; the list scrolls only with more), then Confirm (56 high) 36 below the list and
// 16 + the bottom inset above the sheet's bottom. The "Fee Details" button beside the title is
// built hidden and never shown.
#include "app/popup/BasePopupView.hpp"
#include "platform/ui/lists/UITableViewDelegate.hpp"

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class UIButton;
class UILabel;
class UITableView;

class USDTWithdrawSelectNetworkSheet : public BasePopupView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr std::size_t maxVisibleRows = 5;

    USDTWithdrawSelectNetworkSheet(std::vector<std::any> datas, std::function<void(std::int64_t)> confirmBlock,
                                   std::int64_t initialIndex = 0);

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

    void layoutSubviews() override;

    // Shows a sheet over `infos` as an action sheet, the first row for which `isShown` holds
    // marked (else the first row); Confirm hands `picked` that row's element. Nothing happens
    // for an empty list.
    template <class Info>
    static void present(const std::vector<Info>& infos, const std::function<bool(const Info&)>& isShown,
                        std::function<void(const Info&)> picked)
    {
        if (infos.empty()) {
            return;
        }
        const auto shown = std::find_if(infos.begin(), infos.end(), isShown);
        const auto initial = shown == infos.end() ? 0 : std::distance(infos.begin(), shown);
        auto sheet = make<USDTWithdrawSelectNetworkSheet>(
            std::vector<std::any>(infos.begin(), infos.end()),
            [infos, picked = std::move(picked)](std::int64_t index) {
                if (index >= 0 && static_cast<std::size_t>(index) < infos.size()) {
                    picked(infos[static_cast<std::size_t>(index)]);
                }
            },
            initial);
        sheet->showPopup(BasePopupView::Style::actionSheet);
    }

protected:
    void initialize() override;

private:
    void setupViews();
    void confirm();

    std::shared_ptr<UIView> indicatorView_;
    std::shared_ptr<UITableView> table_;
    std::shared_ptr<UILabel> titleL_;
    std::shared_ptr<UILabel> infoL_;
    std::shared_ptr<UIButton> confirmButton_;
    std::shared_ptr<UIButton> detailButton_;
    std::int64_t selectIndex_ = 0;
    std::vector<std::any> datas_;
    std::function<void(std::int64_t)> confirmBlock_;
    // The marked row has been scrolled into sight once the list had its height.
    bool showedInitialRow_ = false;
};
