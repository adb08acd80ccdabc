/*
 * Loads one category's activity detail and turns it into a table header whose main button depends
 * on the user's state. The answer handler stores the detail, then builds and finishes the header;
 * for an ongoing participation addOngoingViews() adds the tip and the badge and starts the
 * countdown, which runs through count_, setCount() and tick(). Taps on the main button go through
 * act() to join() or openDeposit(). The request handlers hold the page weakly and hide the
 * indicator before they look at the page.
 */
#include "app/card/free/FreeGetViewController.hpp"

#include "app/base/view/EdgeLabel.hpp"
#include "app/card/free/FreeCardDeposit.hpp"
#include "app/card/free/FreeGetProgressItemView.hpp"
#include "app/card/free/FreeGetRecordViewController.hpp"
#include "app/card/free/FreeGetShareViewController.hpp"
#include "app/card/model/CardFreeTimeLeft.hpp"
#include "app/card/view/CardView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/IntColor.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIImageTint.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/popup/AlertActionPopupView.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/CryptoDepositViewController.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <algorithm>
#include <functional>
#include <string>

namespace {

// The steps' icon at the height of its 34-point button: the shipped picture is a larger square,
// shrunk whole here so that the button neither squashes it nor leaves room around it.
std::shared_ptr<UIImage> processStepsIcon()
{
    auto icon = RI::icon_card_free_rules();
    // Also keeps the divisions below away from a zero side.
    if (!icon || icon->size().width <= 0 || icon->size().height <= 0) {
        return icon;
    }
    // The smaller factor fits both sides and keeps the proportions: 68 x 68 gives 0.5 and a 34 x
    // 34 picture, 68 x 34 also gives 0.5 and 34 x 17.
    const CGFloat factor = std::min(34 / icon->size().width, 34 / icon->size().height);
    const CGRect rect{{0, 0}, {icon->size().width * factor, icon->size().height * factor}};
    return graphics::renderImage(rect.size, 0, [&](CGContext& context) { context.drawImage(*icon, rect); });
}

// Shows the indicator on the page's view; the closure hides it on that very view.
std::function<void()> showLoadingOn(UIViewController& page)
{
    auto view = page.view();
    showLoading(view);
    // Held weakly so that a pending request does not keep the view alive; if the view has gone,
    // there is nothing left to hide.
    return [shown = std::weak_ptr<UIView>(view)] {
        if (auto view = shown.lock()) {
            hideLoading(view);
        }
    };
}

// The whole hours of a time limit in seconds, as the step and the rules name them.
std::string hoursText(std::int64_t timeLimit)
{
    // Integer division drops the remainder: 86400 gives "24", 5400 gives "1".
    return std::to_string(timeLimit / 3600);
}

void showRules(std::int64_t timeLimit)
{
    make<AlertActionPopupView>(std::nullopt,
                               NSAttributedString(RS::free_Rule_Content(hoursText(timeLimit)), AlertActionPopupView::attributes()))
        ->showPopup();
}

} // namespace

// timer_ is null unless a countdown was started. Once started, the run loop would keep firing it
// after the page has gone, as the weak callback does not stop it.
FreeGetViewController::~FreeGetViewController()
{
    if (timer_) {
        timer_->invalidate();
    }
}

void FreeGetViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
    requestCardActivityDetail();
}

void FreeGetViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    changeNavigationBarBackgroundColor(*this, Color::lightBackground1());
}

void FreeGetViewController::viewDidLayoutSubviews()
{
    BaseTableViewController::viewDidLayoutSubviews();
    // Both buttons are null until the detail has arrived, and layout passes can come before that.
    for (const auto& button : {shareButton_, stepButton_}) {
        if (button) {
            adjust(*button, UIButtonPosition::left, 8);
        }
    }
    if (timeLabel_) {
        corner(*timeLabel_, UIRectCorner::bottomLeft | UIRectCorner::bottomRight, 6);
    }
}

void FreeGetViewController::setupViews()
{
    view()->setBackgroundColor(Color::lightBackground1());
    table()->setBackgroundColor(Color::lightBackground1());
    std::shared_ptr<UIButton> record =
        textButton(RS::record(), {.textColor = Color::text(),
                                  .font = UIFontExt::roboto(14),
                                  .action = [] { Common::push(make<FreeGetRecordViewController>(), true); }});
    navigationItem()->setRightBarButtonItem(make<UIBarButtonItem>(record));
}

void FreeGetViewController::requestCardActivityDetail()
{
    if (!categoryId) {
        return;
    }
    API::cardFreeDetail(std::to_string(*categoryId))
        .apiRequest<CardFreeActivityDetailModel>(
            [weak = weakOf(this), hide = showLoadingOn(*this)](const APIModel<CardFreeActivityDetailModel>& answer,
                                                               std::int64_t code, const std::string&) {
                // Comes before the checks, so the indicator goes away on a failed answer too.
                hide();
                auto self = weak.lock();
                if (!self || !Common::isSuccess(code)) {
                    return;
                }
                const CardFreeActivityDetailModel* detail = answer.asRecord();
                // A successful answer without a record clears the detail, and
                // setupTableHeaderViews() then stops after the base's part.
                self->cardFreeDetail_ = detail ? std::optional(*detail) : std::nullopt;
                self->setupTableHeaderViews();
                self->finishTableHeaderViews();
                // The new buttons and badge are arranged by the page's next layout pass.
                self->view()->setNeedsLayout();
            },
            true);
}

void FreeGetViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    // The terms supply the amount and the hours below; without them the page's own header views
    // stay null, which viewDidLayoutSubviews() allows for.
    if (!cardFreeDetail_ || !cardFreeDetail_->activityInfo) {
        return;
    }
    const CardFreeActivityInfoModel terms = *cardFreeDetail_->activityInfo;
    std::shared_ptr<UIView> panel = chain<UIView>().bgColor(Color::background()).cornerRadius(15);
    cardView_ = make<CardView>();
    cardView_->setCardType(cardFreeDetail_->card);
    stepButton_ = chain<UIButton>()
                      .bgColor(Color::lightBackground())
                      .normalTitle(RS::free_Process_Step())
                      .normalImage(processStepsIcon())
                      .normalTitleColor(Color::text())
                      .font(UIFontExt::roboto_medium(14))
                      .action([timeLimit = terms.timeLimit](UIControl&) { showRules(timeLimit); });
    stepButton_->layer()->cornerRadius = 17;
    // Fits the frame to the title and icon now, because stepWidth is read from it further down.
    stepButton_->sizeToFit();
    verficationItem_ = FreeGetProgressItemView::verificationItem();
    std::shared_ptr<UIView> separator = chain<UIView>().bgColor(Color::separator());
    limitItem_ = FreeGetProgressItemView::rechargeItem(currency(terms.requiredAmount), hoursText(terms.timeLimit));
    appendSubviews(*panel, {stepButton_, verficationItem_, separator, limitItem_});

    // The state is read once: title, enabled flag and tap action come from the same value, so they
    // cannot disagree. The handler takes the page weakly because the page owns the button, and a
    // strong capture would form a cycle.
    const CardFreeActivityStatus state = cardFreeDetail_->userStatus();
    actionButton_ = colorBackgroundButton(actionText(state), {.action = [weak = weakOf(this), state] {
                                                                 if (auto self = weak.lock()) {
                                                                     self->act(state);
                                                                 }
                                                             }});
    actionButton_->setEnabled(actionEnabled(state));
    auto arrow = RI::icon_arrow();
    shareButton_ = textButton(RS::free_Share(), {.textColor = Color::systemBlue(),
                                                 .font = UIFontExt::roboto(14),
                                                 .image = arrow ? imageWithTintColor(*arrow, Color::systemBlue()) : nullptr,
                                                 .action = bindWeak(this, &FreeGetViewController::share)});
    // The panel is added before the card and so lies beneath it where the two overlap by 15
    // points.
    appendSubviews(*tableHeaderView, {panel, cardView_, actionButton_, shareButton_});

    const CGSize cardSize = cardView_->frame().size;
    cardView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(cardSize);
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(10);
    });
    // No height is set: it follows from the chain of step button, identity step, separator and
    // recharge step, whose bottom closes the panel.
    panel->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(cardView_);
        make.top().equalTo(cardView_->snp().bottom()).offset(-15);
    });
    const CGFloat stepWidth = stepButton_->frame().width() + 40;
    stepButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().equalTo(stepWidth);
        make.height().equalTo(34);
        make.centerX().equalToSuperview();
        // The first 15 points of the panel lie under the card, so 39 puts the button 24 points
        // below the card's edge.
        make.top().equalToSuperview().offset(39);
    });
    verficationItem_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(stepButton_->snp().bottom()).offset(4);
    });
    separator->snp().makeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(0.5);
        make.left().right().equalToSuperview().inset(16);
        make.top().equalTo(verficationItem_->snp().bottom());
    });
    limitItem_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(verficationItem_);
        make.top().equalTo(separator->snp().bottom());
        make.bottom().equalToSuperview();
    });
    actionButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview().inset(24);
        make.height().equalTo(46);
        // The 60 points leave room for the tip, which addOngoingViews() places 12 points above the
        // button.
        make.top().equalTo(panel->snp().bottom()).offset(60);
    });
    shareButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(actionButton_->snp().bottom()).offset(20);
        // Closes the vertical chain from the card down to the header's bottom, so the constraints
        // determine the header's height.
        make.bottom().equalToSuperview().offset(-24);
    });

    // The state alone is not enough: the participation itself is dereferenced for its amounts and
    // start time.
    if (state == CardFreeActivityStatus::ongoing && cardFreeDetail_->on) {
        addOngoingViews(*cardFreeDetail_->on);
    }
}

// Runs after the main button is in the header, since the tip is pinned to it and the badge is its
// subview. setCount() precedes setupTimer(), which decides by count_ whether the badge is shown at
// all.
void FreeGetViewController::addOngoingViews(const CardFreeActivityOngoingModel& participation)
{
    // With 100 required and 50.5 recharged, 49.5 is left.
    const std::string left =
        currency(operation(participation.requiredAmount, CommonOperationType::reduce, participation.rechargedAmount));
    tipLabel_ = chain<UILabel>()
                    .text(RS::free_Card_Amount_Tip(left))
                    .textColor(Color::subText())
                    .font(UIFontExt::roboto(12))
                    .numOfLines(0)
                    .asChildOf(*tableHeaderView);
    timeLabel_ = chain<EdgeLabel>()
                     .textColor(Color::themeText())
                     .font(UIFontExt::roboto_medium(12))
                     .bgColor(asUIColor(0xEBAC01))
                     .asChildOf(*actionButton_);
    timeLabel_->setTextAlignment(NSTextAlignment::center);
    tipLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.bottom().equalTo(actionButton_->snp().top()).offset(-12);
        make.centerX().equalToSuperview();
        // With the label centred, the left limit of 24 bounds the right side equally, so a long
        // tip wraps over several lines instead of running off the page.
        make.left().greaterThanOrEqualTo(tableHeaderView->snp().left()).offset(24);
    });
    timeLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.top().equalToSuperview();
        make.right().equalToSuperview().offset(-6);
        make.height().equalTo(20);
    });
    setCount(cardFreeTimeLeft(participation.createTime, participation.timeLimit, Date::now().timeIntervalSince1970));
    timeLabel_->setEdge({2, 4, 2, 4});
    setupTimer();
}

void FreeGetViewController::setCount(std::int64_t count)
{
    count_ = count;
    if (timeLabel_) {
        timeLabel_->setText(cardFreeTimeLeftText(count_));
    }
}

void FreeGetViewController::setupTimer()
{
    // Returns before a timer is made, so timer_ stays null and tick() is not scheduled.
    if (count_ <= 0) {
        timeLabel_->setHidden(true);
        return;
    }
    timer_ = Timer::make(1, true, bindWeak(this, &FreeGetViewController::tick));
    RunLoop::main().add(timer_, RunLoopMode::common);
    // Due at once: the first second comes off right away, so 3600 becomes 3599 at the first tick.
    timer_->setFireDate(Date::distantPast());
}

void FreeGetViewController::tick()
{
    if (count_ > 0) {
        setCount(count_ - 1);
    }
    // Checked after the decrement: the tick from 1 to 0 hides the badge in the same call. Parking
    // keeps the timer for the destructor to invalidate.
    if (count_ <= 0) {
        timeLabel_->setHidden(true);
        timer_->setFireDate(Date::distantFuture());
    }
}

void FreeGetViewController::act(CardFreeActivityStatus state)
{
    switch (state) {
    case CardFreeActivityStatus::notapply:
        join();
        break;
    case CardFreeActivityStatus::ongoing:
        openDeposit();
        break;
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when a state is added.
    case CardFreeActivityStatus::success:
    case CardFreeActivityStatus::expired:
        break;
    }
}

// The push comes first because it needs this page's navigation stack, which the page loses once it
// is removed: [A, this] becomes [A, this, deposit], then [A, deposit].
void FreeGetViewController::openDeposit()
{
    push(*this, freeCardDepositPage(), true);
    removeCurrentInStack(*this);
}

void FreeGetViewController::join()
{
    if (!categoryId || joining_) {
        return;
    }
    // Set before the request goes out, so a second tap during the wait returns above. It is
    // cleared on refusal only: after success the page leaves the stack, and a cleared flag would
    // allow a second join.
    joining_ = true;
    API::cardFreeJoin(std::to_string(*categoryId))
        .apiRequest<CommonResponse>(
            [weak = weakOf(this), hide = showLoadingOn(*this)](const APIModel<CommonResponse>&, std::int64_t code,
                                                               const std::string& msg) {
                hide();
                auto self = weak.lock();
                if (!self) {
                    return;
                }
                if (!Common::isSuccess(code)) {
                    self->joining_ = false;
                    showToast(self->view(), Common::refusalText(code, msg));
                    return;
                }
                self->openDeposit();
            },
            true);
}

void FreeGetViewController::share()
{
    if (sharing_) {
        return;
    }
    sharing_ = true;
    API::inviterData().apiRequest<InviterModel>(
        [weak = weakOf(this), hide = showLoadingOn(*this)](const APIModel<InviterModel>& answer, std::int64_t code,
                                                           const std::string& msg) {
            hide();
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // Cleared on both outcomes, unlike joining_, because the page stays in the stack under
            // the poster and the button must work again.
            self->sharing_ = false;
            if (!Common::isSuccess(code)) {
                showToast(self->view(), Common::refusalText(code, msg));
                return;
            }
            if (const InviterModel* record = answer.asRecord()) {
                auto poster = make<FreeGetShareViewController>();
                // Filled in before the push, since the poster is built from it on load and a later
                // change would not reach it.
                poster->model = *record;
                push(*self, poster, true);
            }
        },
        true);
}
