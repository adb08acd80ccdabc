/*
 * Fills a table with support contacts and opens the tapped one. setupViews prepares the table and
 * starts its refresh header, whose action calls request; the answer goes through pageAnswer into
 * the rows, which cellForRowAt and didSelectRowAt read back as ServiceModel by row index.
 */
#include "app/profile/ServiceViewController.hpp"

#include "app/base/table/PageAnswer.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/profile/model/ServiceModel.hpp"
#include "app/profile/view/ServiceCell.hpp"
#include "app/resources/R.hpp"


void ServiceViewController::setupViews()
{
    setTitle(RS::customer_Service());
    table()->setRowHeight(rowHeight<ServiceCell>());
    registerAll(*table(), {AnyClass::of<ServiceCell>()});
    // The action holds the screen weakly, because the screen's own table keeps it and a strong
    // capture would keep both alive. It is added before startHeader, which needs it for the first
    // load.
    addHeader([weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->request();
        }
    });
    startHeader(*table());
}

void ServiceViewController::request()
{
    const PageRequest page = pageRequest();
    API::service().apiRequest<ServiceModel>(pageAnswer<ServiceModel>(*this, page));
}

std::shared_ptr<UITableViewCell> ServiceViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<ServiceCell>(tableView.dequeueReusableCell(cellID<ServiceCell>(), indexPath));
    const auto* model = data<ServiceModel>(static_cast<std::size_t>(indexPath.row));
    cell->setModel(model ? std::optional(*model) : std::nullopt);
    return cell;
}

void ServiceViewController::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    if (const auto* model = data<ServiceModel>(static_cast<std::size_t>(indexPath.row))) {
        model->jump();
    }
}
