/*
 * Shows the invitee list with its total and two filter buttons, and loads it page by page. Opening
 * and a filter tap start the table's header, whose handler calls request(), as does the footer's.
 * request() combines searchType_ with the page the base hands out, and the base's rows feed
 * cellForRowAt. The filter therefore has to be stored before a refresh starts.
 */
#include "app/invite/records/InviteRecordsViewController.hpp"

#include "app/base/table/PageAnswer.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/view/TitleValueLabelView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIColorImage.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/invite/records/InviteRecordsCell.hpp"
#include "app/network/API.hpp"
#include "app/network/APIManager.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void InviteRecordsViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
}

void InviteRecordsViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    changeNavigationBarBackgroundColor(*this, Color::lightBackground1());
}

void InviteRecordsViewController::setupViews()
{
    view()->setBackgroundColor(Color::lightBackground1());
    table()->setBackgroundColor(Color::lightBackground1());

    // Read once while the views are built; setting model afterwards does not change the total
    // shown.
    const std::string total = model ? model->totalProfit : "0";
    titleView_ = make<TitleValueLabelView>(addSymbol(currency(total)), RS::invite_Total(),
                                           TitleValueLabelViewOptions{.spacing = 6,
                                                                      .sideMargin = 0,
                                                                      .bottomTextColor = Color::text(),
                                                                      .topFont = UIFontExt::roboto_medium(24),
                                                                      .bottomFont = UIFontExt::roboto(14)});
    allButton_ = filterButton(RS::all(), "ALL");
    // Matches the initial value of searchType_. It is set directly because select() would also
    // start a load, before the table has its handlers.
    allButton_->setSelected(true);
    cardholderButton_ = filterButton(RS::card_Holder_Normal(), "CARDHOLDER");
    appendSubviews(*view(), {titleView_, allButton_, cardholderButton_});

    titleView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
    });
    allButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(20);
        make.top().equalTo(titleView_->snp().bottom()).offset(24);
        make.height().equalTo(38);
        // Adds 16 points on either side of the title. The height of 38 with the corner radius of
        // 19 gives fully round ends.
        make.width().equalTo(allButton_->intrinsicContentSize().width + 32);
    });
    cardholderButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(allButton_->snp().right()).offset(16);
        make.top().height().equalTo(allButton_);
        make.width().equalTo(cardholderButton_->intrinsicContentSize().width + 32);
    });
    // The buttons must already be in the view, since the table's top hangs on one of them. No gap
    // is added here because each row's card starts 16 below its row's top.
    table()->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(cardholderButton_->snp().bottom());
        make.left().right().bottom().equalToSuperview();
    });
    table()->setRowHeight(rowHeight<InviteRecordsCell>());
    registerAll(*table(), {AnyClass::of<InviteRecordsCell>()});

    // Header and footer share one request: which page is meant comes from pageRequest(), not from
    // the handler. Both capture weakly, so a handler kept by the table does not keep the
    // controller alive.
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
    // Comes last: the first load runs through the header's handler, so that handler and the cell
    // class have to be registered by now.
    startHeader(*table());
}

std::shared_ptr<UIButton> InviteRecordsViewController::filterButton(const std::string& title, std::string searchType)
{
    std::shared_ptr<UIButton> button = chain<UIButton>()
                                           .normalTitle(title)
                                           .normalTitleColor(Color::text())
                                           .selectedTitleColor(UIColor::white())
                                           .bgImage(asImage(Color::background()))
                                           .cornerRadius(19);
    button->setBackgroundImage(asImage(Color::theme()), UIControlState::selected);
    button->titleLabel()->setFont(UIFontExt::roboto(14));
    makeBorder(*button, {.borderColor = Color::border()});
    // The closure owns its copy of the filter text, as the parameter ends with this call. It
    // passes the tapped control along so that select() can tell the two buttons apart by address.
    button->setActionHandler(UIControlEvents::touchUpInside,
                             [weak = weakOf(this), searchType = std::move(searchType)](UIControl& tapped) {
                                 if (auto self = weak.lock()) {
                                     self->select(&tapped, searchType);
                                 }
                             });
    return button;
}

void InviteRecordsViewController::select(const UIControl* button, std::string searchType)
{
    // Stored before the header starts, because request() reads searchType_ when it builds the
    // call.
    searchType_ = std::move(searchType);
    for (const auto& each : {allButton_, cardholderButton_}) {
        const bool chosen = each.get() == button;
        each->setSelected(chosen);
        each->layer()->borderColor = chosen ? Color::theme() : Color::border();
    }
    // A running refresh is of the old filter: end it (its answer is now of an older load) so
    // that the header can start again with this one.
    stop(*table());
    startHeader(*table());
}

void InviteRecordsViewController::request()
{
    // Taken once and given to both the call and the answer's handler, so the answer is matched to
    // the very page and load it was asked for.
    const PageRequest page = pageRequest();
    API::inviteRecord(searchType_, page.page, APIManager::pagesize)
        .apiRequest<InviteRecordsModel>(pageAnswer<InviteRecordsModel>(*this, page));
}

std::shared_ptr<UITableViewCell> InviteRecordsViewController::cellForRowAt(UITableView& tableView,
                                                                          const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(cellID<InviteRecordsCell>(), indexPath);
    // A cell of another type is returned unfilled.
    if (auto row = std::dynamic_pointer_cast<InviteRecordsCell>(cell)) {
        const auto* record = data<InviteRecordsModel>(static_cast<std::size_t>(indexPath.row));
        // The record is copied into the row, which therefore does not depend on the list's
        // storage. An index without a record gives nullopt, which the row ignores.
        row->setModel(record ? std::optional<InviteRecordsModel>(*record) : std::nullopt);
    }
    return cell;
}
