/*
 * Lists one asset's fund-flow records page by page under a header that supplies the month and type
 * for the requests. The header's block leads to reload(), while pull-down and load-more go
 * straight to requestFundFlow(); the row methods then read whatever datas() holds. The totals take
 * their own path back to the header, guarded by a request counter. setupViews() must run before
 * the first request, because both requests read header_.
 */
#include "app/wallet/AssetsRecordsViewController.hpp"

#include "app/base/table/PageAnswer.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/network/API.hpp"
#include "app/network/APIManager.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/AssetsRecordsCell.hpp"
#include "app/wallet/AssetsRecordsHeaderView.hpp"
#include "app/wallet/model/IncomeAndSpendModel.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void AssetsRecordsViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
    requestIncomeAndSpend();
    requestFundFlow();
}

void AssetsRecordsViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    changeNavigationBarBackgroundColor(*this, Color::lightBackground1());
}

void AssetsRecordsViewController::setupViews()
{
    if (asset) {
        setTitle(asset->currency);
    }
    view()->setBackgroundColor(Color::lightBackground1());
    table()->setBackgroundColor(Color::lightBackground1());
    header_ = make<AssetsRecordsHeaderView>();
    // The header keeps this closure and the screen keeps the header, so a strong capture would
    // make a cycle and neither would be freed.
    header_->block = [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->reload();
        }
    };
    view()->addSubview(header_);
    header_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalToSuperview().offset(24);
    });
    // Remade rather than added to, so that constraints the table already has cannot compete with
    // the new top edge. The header must be in the view by now, since the table hangs from its
    // bottom.
    table()->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(header_->snp().bottom()).offset(16);
        make.left().right().bottom().equalToSuperview();
    });
    table()->setRowHeight(rowHeight<AssetsRecordsCell>());
    registerAll(*table(), {AnyClass::of<AssetsRecordsCell>()});
    // One closure serves both indicators, because the page to ask for comes from pageRequest() and
    // not from the gesture.
    const auto load = [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->requestFundFlow();
        }
    };
    addHeader(load);
    addFooter(load);
}

void AssetsRecordsViewController::reload()
{
    // Set before requestFundFlow(), which builds its page request at once; later, the new month or
    // type would be asked for at the old page.
    pageNumber = 1;
    requestFundFlow();
    requestIncomeAndSpend();
}

void AssetsRecordsViewController::requestIncomeAndSpend()
{
    if (!asset) {
        return;
    }
    // Numbers the request so that a late answer can be recognised: if request 1 is still out when
    // a header change sends request 2, answer 1 finds 1 != 2 and is dropped.
    const std::uint64_t request = ++totalsRequests_;
    const std::string yearMonth = header_->yearMonth();
    API::assetIncomeAndSpend(asset->assetId, yearMonth)
        .apiRequest<IncomeAndSpendModel>([weak = weakOf(this), request, yearMonth](
                                             const APIModel<IncomeAndSpendModel>& answer, std::int64_t code,
                                             const std::string&) {
            auto self = weak.lock();
            const auto* totals = answer.asRecord();
            // The month is compared as well as the number, because settling a picker column
            // changes yearMonth() without a new request: the number still matches then, but the
            // totals belong to another month.
            if (!self || !Common::isSuccess(code) || !totals || request != self->totalsRequests_ ||
                yearMonth != self->header_->yearMonth()) {
                return;
            }
            self->header_->setIncomeAndSpend(*totals);
        });
}

void AssetsRecordsViewController::requestFundFlow()
{
    if (!asset) {
        stop(*table()); // nothing to wait for
        return;
    }
    const PageRequest page = pageRequest();
    API::assetFundFlow(asset->assetId, page.page, APIManager::pagesize, header_->searchType(), header_->yearMonth())
        .apiRequest<WalletFundFlowModel>(pageAnswer<WalletFundFlowModel>(*this, page));
}

int AssetsRecordsViewController::numberOfRowsInSection(UITableView&, int)
{
    return static_cast<int>(datas().size());
}

std::shared_ptr<UITableViewCell> AssetsRecordsViewController::cellForRowAt(UITableView& tableView,
                                                                          const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(cellID<AssetsRecordsCell>(), indexPath);
    if (auto row = std::dynamic_pointer_cast<AssetsRecordsCell>(cell)) {
        // A row without a record of this type gives null, and the cell is then handed an empty
        // model, so a reused cell does not keep its former record.
        const auto* record = data<WalletFundFlowModel>(static_cast<std::size_t>(indexPath.row));
        row->setModel(record ? std::optional<WalletFundFlowModel>(*record) : std::nullopt);
    }
    return cell;
}
