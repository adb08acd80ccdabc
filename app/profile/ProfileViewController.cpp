#include "app/profile/ProfileViewController.hpp"

#include "app/address/AddressListViewController.hpp"
#include "app/base/cell/BaseTextCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/model/AnyCellModel.hpp"
#include "app/base/model/CellModelTable.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/resources/R.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"

void ProfileViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    registerAll(*table(), {AnyClass::of<BaseTextIndicatorCell>()});
    table()->setRowHeight(52);
    const auto open = [weak = weakOf(this)](std::function<std::shared_ptr<UIViewController>()> next) {
        return [weak, next] {
            if (auto self = weak.lock()) {
                push(*self, next());
            }
        };
    };
    setDatas({AnyCellModel(BaseCellModel{.title = RS::address(), .selectBlock = open([] {
                                              return make<AddressListViewController>();
                                          })})});
}

std::shared_ptr<UITableViewCell> ProfileViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<BaseTextIndicatorCell>(
        tableView.dequeueReusableCell(cellID<BaseTextIndicatorCell>(), indexPath));
    if (const auto* row = data<AnyCellModel>(static_cast<std::size_t>(indexPath.row))) {
        cell->titleLabel()->setText(row->title());
        cell->arrowImageView()->setImage(RI::icon_arrow());
    }
    return cell;
}

void ProfileViewController::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    runSelectBlock(data<AnyCellModel>(static_cast<std::size_t>(indexPath.row)));
}
