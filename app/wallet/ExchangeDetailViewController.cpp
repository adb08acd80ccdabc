/*
 * Shows a paged list of exchange records in a table. Pull-down and load-more both end in
 * request(), which asks the base class which page is due and hands the answer back to it through
 * pageAnswer(). The table then reads its row count and records from the base's stored data.
 */
#include "app/wallet/ExchangeDetailViewController.hpp"

#include "app/base/table/PageAnswer.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/table/CommonSeparatorStyle.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "app/network/API.hpp"
#include "app/network/APIManager.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/wallet/ExchangeDetailCell.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void ExchangeDetailViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
}

void ExchangeDetailViewController::setupViews()
{
    setTitle(RS::exchange_Detail());
    table()->setRowHeight(rowHeight<ExchangeDetailCell>());
    registerAll(*table(), {AnyClass::of<ExchangeDetailCell>()});
    commonSeparatorStyle(*table());
    // Remakes rather than adds, so constraints already made for the table are replaced and cannot
    // conflict with the 10-point top gap.
    table()->snp().remakeConstraints([](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(10);
        make.left().right().bottom().equalToSuperview();
    });
    addHeader([weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->request();
        }
    });
    addFooter([weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->request();
        }
    });
    // Comes after addHeader(), because starting the header relies on the action attached there to
    // load the first page.
    startHeader(*table());
}

void ExchangeDetailViewController::request()
{
    // Taken once, so that the request and the handler of its answer refer to the same page.
    const PageRequest page = pageRequest();
    API::exchangeAllRecords(page.page, APIManager::pagesize)
        .apiRequest<ExchangeRecordsModel>(pageAnswer<ExchangeRecordsModel>(*this, page), true);
}

int ExchangeDetailViewController::numberOfRowsInSection(UITableView&, int)
{
    return static_cast<int>(datas().size());
}

std::shared_ptr<UITableViewCell> ExchangeDetailViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(cellID<ExchangeDetailCell>(), indexPath);
    if (auto row = std::dynamic_pointer_cast<ExchangeDetailCell>(cell)) {
        const auto* record = data<ExchangeRecordsModel>(static_cast<std::size_t>(indexPath.row));
        // With no record at this index the cell receives nothing and leaves its labels unchanged.
        row->setModel(record ? std::optional<ExchangeRecordsModel>(*record) : std::nullopt);
    }
    return cell;
}
