/*
 * Everything on the page is drawn from `model`: the card face and the benefits in the table's
 * header, the operations as its rows. When the card manager announces a reload, cardsReloaded
 * takes the fresh card from the cache and hands it to all three. The rows are not stored;
 * operations() derives them from `model` whenever a count, a cell or a tap needs them. A tap ends
 * in the router, with a link made from the row's route and the card's id.
 */
#include "app/card/detail/CardDetailViewController.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/model/CardStatus.hpp"
#include "app/card/view/CardView.hpp"
#include "app/card/view/DetailEquityView.hpp"
#include "app/card/view/DetailOperationCell.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/IntColor.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "app/shell/router/RouterType.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <string>

namespace {

UIColor pageColor()
{
    return asUIColor(0xF4F6F8);
}

// The corners a row rounds by its place among `count` rows; none for a row between others.
std::optional<UIRectCorner> cornersOfRow(int row, int count)
{
    std::optional<UIRectCorner> corners;
    if (row == 0) {
        corners = UIRectCorner::topLeft | UIRectCorner::topRight;
    }
    // A single row is first and last at once and rounds all its corners. Of three rows, row 0
    // rounds the top, row 1 nothing and row 2 the bottom.
    if (row == count - 1) {
        corners = corners ? UIRectCorner::allCorners : UIRectCorner::bottomLeft | UIRectCorner::bottomRight;
    }
    return corners;
}

// A locked card offers to unlock where its style offers to lock (the same route, which unlocks a
// locked card): the row tells what a tap will do now.
CardOperation shownOperation(const CardOperation& operation, const CardModel& card)
{
    // Both conditions are needed: other rows of a locked card, and the lock row of a card in
    // another state, are shown as they are.
    if (card.u_status == CardStatus::locked && operation.router == routerLink(RouterType::lock)) {
        return CardOperation::unlock();
    }
    return operation;
}

} // namespace

void CardDetailViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
    // Observing starts last because cardsReloaded uses cardView_ and equity_ without a null check,
    // so the header has to be built before a notification arrives.
    addObserver(CardsManager::reloadedNotification, sharedOf(this), &CardDetailViewController::cardsReloaded);
}

void CardDetailViewController::cardsReloaded()
{
    const auto current = CardsManager::cached(model.cardId);
    // A card no longer in the cache leaves the page showing its last known state, and an unchanged
    // one causes no redraw.
    if (!current || *current == model) {
        return;
    }
    // A lock, a top-up or a phone change shows at once: the face, the benefits and the rows.
    model = *current;
    cardView_->setCard(model);
    equity_->setModel(model);
    // The new status can change how many rows there are as well as their text, so the whole table
    // is reloaded.
    table()->reloadData();
}

void CardDetailViewController::setupViews()
{
    // With the navigation bar hidden, the header has to supply its own back button and title.
    handlePrefersNavigationBarHidden(*this, true);
    view()->setBackgroundColor(pageColor());
    table()->setBackgroundColor(pageColor());
    table()->setRowHeight(rowHeight<DetailOperationCell>());
    table()->setContentInset({0, 0, 24, 0});
    registerAll(*table(), {AnyClass::of<DetailOperationCell>()});
}

void CardDetailViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    tableHeaderView->setBackgroundColor(pageColor());

    std::shared_ptr<UIButton> backButton = chain<UIButton>().normalImage(RI::icon_back_gray()).asChildOf(*tableHeaderView);
    // The button sits in this page's own view tree, so its action holds the page weakly to avoid a
    // cycle.
    addAction(*backButton, [weak = weakOf(this)](UIButton&) {
        if (auto self = weak.lock()) {
            pop(*self, true);
        }
    });
    std::shared_ptr<UILabel> titleLabel = chain<UILabel>()
                          .text(RS::detail())
                          .textColor(Color::text())
                          .font(UIFontExt::roboto(16))
                          .asChildOf(*tableHeaderView);
    std::shared_ptr<UIView> container = chain<UIView>().bgColor(pageColor()).cornerRadius(16).asChildOf(*tableHeaderView);
    container->setClipsToBounds(true);
    // The face is added after the container and so is drawn over it where the two overlap.
    cardView_ = make<CardView>();
    cardView_->setCard(model);
    tableHeaderView->addSubview(cardView_);
    equity_ = make<DetailEquityView>();
    equity_->setModel(model);
    // The benefits go inside the container, yet below they are tied to the face's bottom. That
    // works because both lie somewhere under tableHeaderView; moving either out of it would break
    // the constraint.
    container->addSubview(equity_);

    backButton->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.top().equalToSuperview().offset(statusBarHeight());
        make.width().height().equalTo(44);
    });
    titleLabel->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.centerY().equalTo(backButton->snp().centerY());
    });
    // The face brings its size in its frame; it is copied into constraints here so that the
    // container can be placed from the same figure.
    const CGSize faceSize = cardView_->frame().size;
    cardView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(backButton->snp().bottom()).offset(24);
        make.width().equalTo(faceSize.width);
        make.height().equalTo(faceSize.height);
    });
    // The container starts at the face's middle, so the face stands above its top.
    container->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        // For a face 200 high, the face begins 24 below the button and ends at 224, while the
        // container begins at 24 + 100 = 124.
        make.top().equalTo(backButton->snp().bottom()).offset(24 + faceSize.height / 2);
        make.bottom().equalToSuperview().offset(-16);
    });
    const CGSize blockSize = equity_->frame().size;
    equity_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        // The block begins 12 above the face's lower edge, so its top strip lies behind the face.
        make.top().equalTo(cardView_->snp().bottom()).offset(-12);
        make.width().equalTo(blockSize.width);
        make.height().equalTo(blockSize.height);
        // This closes the chain from the header's top to its bottom, which lets the height follow
        // from the content. With a face of 200 and a block of 150 it is the status bar plus 44 +
        // 24 + 200 - 12 + 150 + 24 + 16 = 446.
        make.bottom().equalToSuperview().offset(-24);
    });
}

// The style names the operations and the card's status decides which of them remain. A card
// without a style has no rows.
std::vector<CardOperation> CardDetailViewController::operations() const
{
    return model.u_styleConfig ? operationsAllowed(model.u_styleConfig->operations, model.u_status)
                               : std::vector<CardOperation>{};
}

int CardDetailViewController::numberOfRowsInSection(UITableView&, int)
{
    return static_cast<int>(operations().size());
}

std::shared_ptr<UITableViewCell> CardDetailViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<DetailOperationCell>(
        tableView.dequeueReusableCell(cellID<DetailOperationCell>(), indexPath));
    // The list is taken once, so that the cell's operation and its corners are based on the same
    // rows.
    const auto list = operations();
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row beyond the list gives the cell none instead of reading past the end.
    cell->setModel(row < list.size() ? std::optional<CardOperation>(shownOperation(list[row], model)) : std::nullopt);
    cell->setCorner(cornersOfRow(indexPath.row, static_cast<int>(list.size())));
    return cell;
}

void CardDetailViewController::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    const auto list = operations();
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < list.size()) {
        // The route comes from the style's own entry, not from shownOperation, which changes only
        // what a row displays.
        Router::router(cardRouteLink(list[row].router, model.cardId));
    }
}
