/*
 * Loads one card's bills page by page into a table. The refresh header leads to request() and the
 * footer to loadMore(), which passes on to request() unless a pull-down is running. The base class
 * keeps the page number and the rows; this class supplies the API call and the cells.
 */
#include "app/card/home/BillViewController.hpp"

#include "app/base/table/PageAnswer.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/card/view/BillCell.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/network/API.hpp"
#include "app/network/APIManager.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"

#include <string>

void BillViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
}

void BillViewController::setupViews()
{
    view()->setBackgroundColor(Color::lightBackground1());
    table()->setBackgroundColor(Color::lightBackground1());
    registerAll(*table(), {AnyClass::of<BillCell>()});
    table()->setRowHeight(rowHeight<BillCell>());
    addHeader(bindWeak(this, &BillViewController::request));
    addFooter(bindWeak(this, &BillViewController::loadMore));
    // Starts the first load, so it comes after addHeader() has attached the header and after the
    // cell class is registered for the rows that follow.
    startHeader(*table());
}

void BillViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    changeNavigationBarBackgroundColor(*this, Color::lightBackground1());
}

void BillViewController::loadMore()
{
    const auto& header = table()->refreshHeader();
    if (header && header->isRefreshing()) {
        // The pull-down's first page decides what comes next.
        pageNumber -= 1;
        // The footer has to be ended by hand, because no request is sent whose answer could end
        // it.
        stopFooter(*table());
        return;
    }
    request();
}

void BillViewController::request()
{
    if (!card) {
        stop(*table());
        return;
    }
    // Taken once and used for both the call and its answer handler, so the answer is matched to
    // the page that was asked for even if the page number moves on meanwhile.
    const PageRequest page = pageRequest();
    API::cardFundFlow(std::to_string(card->cardAssetId), page.page, APIManager::pagesize)
        .apiRequest<WalletFundFlowModel>(pageAnswer<WalletFundFlowModel>(*this, page));
}

std::shared_ptr<UITableViewCell> BillViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    return BillCell::dequeue(tableView, indexPath, data<WalletFundFlowModel>(static_cast<std::size_t>(indexPath.row)));
}
