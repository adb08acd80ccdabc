/*
 * Keeps carousel, balance panel and bill table in step with one current card. New lists enter
 * through setCards(), which picks the card to keep; setCurrentCard() then updates the panel, the
 * header and either the status footer or the bills. A user's scroll enters at scrollToCard() and
 * returns to setCards() once the balance is refreshed. Answers arrive later than the state they
 * were asked for, so they are checked against the screen and card of that moment.
 */
#include "app/card/home/CardViewController.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/apply/ApplyViewController.hpp"
#include "app/card/home/BillViewController.hpp"
#include "app/card/view/BalanceView.hpp"
#include "app/card/view/BillCell.hpp"
#include "app/card/view/BillHeader.hpp"
#include "app/card/view/CardCycleView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageTint.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/ServerReach.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"
#include "platform/ui/components/CarouselPagerView.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <algorithm>
#include <string>

// Made on first use, since cards can be set before the view loads. The same instance is placed
// again into each rebuilt table header.
const std::shared_ptr<CardCycleView>& CardViewController::cardCycleView()
{
    if (!cardCycleView_) {
        cardCycleView_ = make<CardCycleView>();
        cardCycleView_->scrollToCardBlock = bindWeak(this, &CardViewController::scrollToCard);
    }
    return cardCycleView_;
}

const std::shared_ptr<BalanceView>& CardViewController::balance()
{
    if (!balance_) {
        balance_ = make<BalanceView>();
        // Lets the panel ask for a new table header itself, besides the height comparison in
        // setCurrentCard().
        balance_->updateHeader = bindWeak(this, &CardViewController::resetTableHeaderViews);
    }
    return balance_;
}

void CardViewController::setCards(std::vector<CardModel> cards)
{
    cards_ = std::move(cards);
    // The carousel gets the list before the early return, so it is emptied too, while currentCard_
    // survives and can be found again in a later list.
    cardCycleView()->setCards(cards_);
    if (cards_.empty()) {
        return;
    }
    std::size_t index = 0;
    if (currentCard_) {
        const auto found = std::find_if(cards_.begin(), cards_.end(),
                                        [&](const CardModel& card) { return card.cardId == currentCard_->cardId; });
        // With ids 7, 9, 12 and current id 9 the index is 1; if 9 has gone from the list, it falls
        // back to 0.
        index = found == cards_.end() ? 0 : static_cast<std::size_t>(found - cards_.begin());
    }
    // Set again even when the id is unchanged, because the new record may carry another balance or
    // status.
    setCurrentCard(cards_[index]);
    cardCycleView()->pagerView()->scrollToItem(static_cast<int>(index), false);
}

void CardViewController::setCurrentCard(const std::optional<CardModel>& card)
{
    if (!card) {
        return;
    }
    // Worked out before currentCard_ is overwritten. A refresh of the same card yields false, so
    // its bills stay visible while they are asked for again.
    const bool anotherCard = !currentCard_ || currentCard_->cardId != card->cardId;
    currentCard_ = card;
    if (anotherCard) {
        // The rows of the card before never stand under this one.
        setDatas({});
        table()->reloadData();
    }
    balance()->setCard(card);
    // Before the first header build headerBalanceHeight_ is empty, which compares unequal to any
    // height. The isViewLoaded() test keeps cards set early from building a header;
    // setupTableHeaderViews() reads currentCard_ itself when it runs.
    if (isViewLoaded() && headerBalanceHeight_ != BalanceView::calculateHeight(card)) {
        resetTableHeaderViews();
    }
    // numberOfSections() makes the same statusModel() test, so the footer and the section exclude
    // each other. The reload makes the table ask again and drop the section at once.
    if (auto panel = statusModel(card->u_status, *card)) {
        table()->setTableFooterView(maskeFooter(*panel));
        table()->reloadData();
    } else {
        // Replaces a status panel left by the card before. No reload is needed here, as the bills'
        // answer brings its own.
        table()->setTableFooterView(make<UIView>());
        requestBillingList();
    }
}

void CardViewController::scrollToCard(const CardModel& card)
{
    setCurrentCard(card);
    // The card is already current, so the panel changes without waiting for the network. When the
    // answer comes, setCards() keeps whichever card is current by then, so a further scroll in the
    // meantime is not undone.
    CardsManager::updateBalance(card.cardAssetId, [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->setCards(CardsManager::manager().cards);
        }
    });
}

void CardViewController::requestUserCardList(bool showLoading, std::function<void(CardViewController&)> then)
{
    // The parameter hides the function of the same name in this scope, hence the :: on the call.
    if (showLoading) {
        ::showLoading(view());
    }
    CardsManager::updateCards([weak = weakOf(this), showLoading, then = std::move(then)] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // The flag is captured, so an indicator is taken down only by a call that put one up.
        if (showLoading) {
            hideLoading(self->view());
        }
        self->setCards(CardsManager::manager().cards);
        ServerReach::tellIfUnreachable();
        // Runs after setCards(), so the callback sees the refreshed list; showFirstCardNotIn()
        // depends on that order to find a new card.
        if (then) {
            then(*self);
        }
    });
}

// Compares the list with ids noted before a refresh. With known 3 and 5 and the list 5, 3, 8, the
// card 8 is found and the carousel goes to page 2, counted from 0.
void CardViewController::showFirstCardNotIn(const std::vector<std::int64_t>& known)
{
    const auto found = std::find_if(cards_.begin(), cards_.end(), [&](const CardModel& card) {
        return std::find(known.begin(), known.end(), card.cardId) == known.end();
    });
    if (found == cards_.end()) {
        return;
    }
    setCurrentCard(*found);
    cardCycleView()->pagerView()->scrollToItem(static_cast<int>(found - cards_.begin()), false);
}

void CardViewController::serverReachChanged()
{
    // The notification reports a change, not its direction, so the state is read here; a change to
    // unreachable loads nothing.
    if (ServerReach::isReachable()) {
        requestUserCardList(false);
    }
}

void CardViewController::requestBillingList()
{
    if (!currentCard_) {
        return;
    }
    // Copied for the answer's check. If the bills of asset 11 arrive after the user has moved to
    // asset 12, the ids differ and the answer is dropped.
    const std::int64_t cardAssetId = currentCard_->cardAssetId;
    API::cardFundFlowRecent(std::to_string(cardAssetId))
        .apiRequest<WalletFundFlowModel>([weak = weakOf(this), cardAssetId](const APIModel<WalletFundFlowModel>& model,
                                                                            std::int64_t code, const std::string&) {
            auto self = weak.lock();
            // Bills only for the card that asked for them, while it is still the current one.
            if (!self || !Common::isSuccess(code) || !model.asList() || !self->currentCard_ ||
                self->currentCard_->cardAssetId != cardAssetId) {
                return;
            }
            // Replaces the rows instead of appending, so repeated refreshes of the same card do
            // not pile up duplicates.
            self->setDatas(toAnys(*model.asList()));
            self->table()->reloadData();
        });
}

void CardViewController::add()
{
    ::showLoading(view());
    API::cardCreditList().apiRequest<CardTypeModel>(
        [weak = weakOf(this)](const APIModel<CardTypeModel>& model, std::int64_t code, const std::string&) {
            auto self = weak.lock();
            // The indicator is ended before the result is looked at, so a failed call does not
            // leave it standing.
            if (self) {
                hideLoading(self->view());
            }
            if (!Common::isSuccess(code) || !model.asList()) {
                return;
            }
            auto apply = make<ApplyViewController>();
            apply->cardTypes = *model.asList();
            Common::push(apply, true);
        });
}

void CardViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    table()->setRowHeight(rowHeight<BillCell>());
    registerAll(*table(), {AnyClass::of<BillCell>()});
    setupViews();
    // Registered with the view's load and not on appearance, which happens many times and would
    // add an observer each time.
    addObserver(ServerReach::changedNotification, sharedOf(this), &CardViewController::serverReachChanged);
}

void CardViewController::setupViews()
{
    setupTitleViews();
    view()->setBackgroundColor(Color::lightBackground1());
}

void CardViewController::setupTitleViews()
{
    handlePrefersNavigationBarHidden(*this, true);
    // With a status bar of 47 the bar is 91 high. The picture spans 57 to 81, its centre at 69
    // being the middle of the lower 44 points.
    const CGFloat barHeight = statusBarHeight() + 44;
    std::shared_ptr<UIView> titleBar = chain<UIView>().bgColor(Color::lightBackground1()).asChildOf(*view());
    titleBar->setFrame({0, 0, screenWidth(), barHeight});
    std::shared_ptr<UIImageView> titleImage = chain<UIImageView>().asChildOf(*titleBar);
    titleImage->setImage(RI::icon_card_title());
    titleImage->setFrame({24, statusBarHeight() + 10, 117, 24});
    std::shared_ptr<UIButton> addButton = chain<UIButton>()
                         .normalImage(RI::icon_add_round_circle())
                         .action([weak = weakOf(this)](UIControl&) {
                             if (auto self = weak.lock()) {
                                 self->add();
                             }
                         })
                         .asChildOf(*titleBar);
    // Uses the picture's frame, which therefore has to be set first. On a screen 390 wide x is 344
    // and the right edge 366, 24 from the side; a centre at 69 gives y = 58 for the height of 22.
    addButton->setFrame({screenWidth() - 24 - 22, titleImage->frame().midY() - 11, 22, 22});

    // Adjusts the top constraint the table already has instead of adding a second one that would
    // compete with it. The table then begins right below the title bar.
    table()->snp().updateConstraints([&](ConstraintMaker& make) { make.top().equalToSuperview().offset(barHeight); });
    table()->setBackgroundColor(Color::lightBackground1());
}

void CardViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    requestUserCardList(false);
}

void CardViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    const auto& carousel = cardCycleView();
    const auto& panel = balance();
    // Both views are reused across header builds, so constraints from the last build must go
    // first; otherwise the old panel height would conflict with the new one.
    carousel->snp().removeConstraints();
    panel->snp().removeConstraints();
    tableHeaderView->setBackgroundColor(Color::lightBackground1());
    tableHeaderView->addSubview(carousel);
    tableHeaderView->addSubview(panel);

    const CGFloat panelHeight = BalanceView::calculateHeight(currentCard_);
    // Remembered for setCurrentCard(). If the header was built for 120 and the next card needs
    // 160, it is rebuilt; another card with 160 leaves it alone.
    headerBalanceHeight_ = panelHeight;
    // Offsets and heights form an unbroken chain from top to bottom, which determines the header's
    // height: 20 + carousel + 24 + panel + 28. For a carousel of 200 and a panel of 120 that is
    // 392. The carousel's size and the panel's width come from their frames, so those must be set
    // by now.
    carousel->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(carousel->frame().size);
        make.left().equalToSuperview();
        make.top().equalToSuperview().offset(20);
    });
    panel->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.width().equalTo(panel->frame().size.width);
        make.height().equalTo(panelHeight);
        make.top().equalTo(carousel->snp().bottom()).offset(24);
        make.bottom().equalToSuperview().offset(-28);
    });
}

int CardViewController::numberOfSections(UITableView&)
{
    // Returning no section removes the bills' heading together with the rows. A usable card
    // without bills still has its section and heading.
    if (!currentCard_ || statusModel(currentCard_->u_status, *currentCard_)) {
        return 0;
    }
    return 1;
}

std::shared_ptr<UITableViewCell> CardViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    return BillCell::dequeue(tableView, indexPath, data<WalletFundFlowModel>(static_cast<std::size_t>(indexPath.row)));
}

CGFloat CardViewController::heightForHeaderInSection(UITableView&, int)
{
    return BillHeader::viewHeight();
}

std::shared_ptr<UIView> CardViewController::viewForHeaderInSection(UITableView&, int)
{
    auto header = make<BillHeader>();
    header->seeAllBlock = [weak = weakOf(this)] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        auto bills = make<BillViewController>();
        // Read at the tap, so the pushed list belongs to the card current then, not to the one for
        // which the heading was made. It is set before the push because the list starts loading
        // with its view.
        bills->card = self->currentCard_;
        push(*self, bills, true);
    };
    return header;
}

// Builds a new panel for each call and measures it with layout constraints. The result carries a
// finished frame, ready to be set as the table's footer.
std::shared_ptr<UIView> CardViewController::maskeFooter(const CardStatusModel& model)
{
    std::shared_ptr<UIView> panel = chain<UIView>().bgColor(Color::lightBackground1());
    std::shared_ptr<UIImageView> imageView = chain<UIImageView>().asChildOf(*panel);
    imageView->setImage(model.image);
    // Keeps the picture's proportions at the fixed height of 95: a 240 x 190 picture becomes 120
    // wide. A missing picture or one of zero height takes 24:19, also 120 wide, and the division
    // by zero is avoided.
    const CGFloat ratio = model.image && model.image->size().height > 0
                              ? model.image->size().width / model.image->size().height
                              : 24.0 / 19.0;
    std::shared_ptr<UILabel> label = chain<UILabel>()
                     .text(model.desc)
                     .textColor(Color::text())
                     .font(UIFontExt::roboto(14))
                     .numOfLines(0)
                     .txtAlignment(NSTextAlignment::center)
                     .asChildOf(*panel);
    imageView->snp().makeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(95);
        make.width().equalTo(95 * ratio);
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(48);
    });
    label->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        // The panel has no width of its own when it is measured, so the label supplies it: on a
        // screen 390 wide, 342 + 24 + 24 gives 390. The fixed width also decides where the text
        // wraps and thus the label's height.
        make.width().equalTo(screenWidth() - 48);
        make.top().equalTo(imageView->snp().bottom()).offset(24);
        // The lowest view must close the chain to the panel's bottom, or the measured height would
        // miss it. That is the label here and the button below when there is one; tying both would
        // conflict.
        if (model.buttonText.empty()) {
            make.bottom().equalToSuperview().offset(-48);
        }
    });
    if (!model.buttonText.empty()) {
        const auto arrow = RI::icon_arrow();
        std::shared_ptr<UIButton> button = textButton(model.buttonText, {.textColor = Color::systemBlue(),
                                                                         .font = UIFontExt::roboto(12),
                                                                         .image = arrow ? imageWithTintColor(*arrow, Color::systemBlue()) : nullptr,
                                                                         .action = model.buttonBlock})
                                               .asChildOf(*panel);
        adjust(*button, UIButtonPosition::left, 8);
        button->snp().makeConstraints([&](ConstraintMaker& make) {
            make.centerX().equalToSuperview();
            make.top().equalTo(label->snp().bottom()).offset(8);
            make.height().equalTo(18);
            make.bottom().equalToSuperview().offset(-48);
        });
    }
    // Measured once all constraints stand. With one text line of 17 the height is 48 + 95 + 24 +
    // 17 + 48 = 232 without a button, and 8 + 18 more, 258, with one.
    const CGSize size = panel->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize);
    panel->setFrame({0, 0, size.width, size.height});
    return panel;
}
