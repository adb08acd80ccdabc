/*
 * Adds a countdown and a deposit button to the base card. configViews() builds the views; handle()
 * turns the assigned participation into count_, the seconds left, and starts the timer. From there
 * tick() lowers count_ through setCount(), which keeps the number and the label's text in step.
 * The views must exist before handle() runs, because setCount() writes to the label.
 */
#include "app/card/free/FreeGetRecordsOngoingCell.hpp"

#include "app/card/free/FreeCardDeposit.hpp"
#include "app/card/model/CardFreeTimeLeft.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/IntColor.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageTint.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/CryptoDepositViewController.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

// The timer's callback does not keep the cell alive, but the run loop would go on firing the timer
// until it is invalidated.
FreeGetRecordsOngoingCell::~FreeGetRecordsOngoingCell()
{
    if (timer_) {
        timer_->invalidate();
    }
}

// The base runs first because container_ and progressBackgroundView_ are used below. The button's
// bottom constraint closes the card in place of layoutLast(), which is empty here: 24 + 0.5 + 15 +
// 34 + 15 = 88.5 points below the track instead of the base's 24.
void FreeGetRecordsOngoingCell::configViews()
{
    FreeGetRecordsCell::configViews();
    seperator_ = chain<UIView>().bgColor(Color::separator());
    timeLeftLabel_ = chain<UILabel>().textColor(asUIColor(0xEBAC01)).font(UIFontExt::roboto_medium(14));
    actionButton_ = chain<UIButton>()
                        .normalTitle(RS::free_To_Finish())
                        .normalTitleColor(Color::systemBlue())
                        .font(UIFontExt::roboto(14))
                        .bgColor(Color::lightBackground1())
                        .cornerRadius(17)
                        .action(bindWeak(this, &FreeGetRecordsOngoingCell::openDeposit));
    if (const auto arrow = RI::icon_arrow()) {
        actionButton_->setImage(imageWithTintColor(*arrow, Color::systemBlue()), UIControlState::normal);
    }
    appendSubviews(*container_, {seperator_, timeLeftLabel_, actionButton_});

    seperator_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(20);
        make.right().equalToSuperview().offset(-20);
        make.top().equalTo(progressBackgroundView_->snp().bottom()).offset(24);
        make.height().equalTo(0.5);
    });
    timeLeftLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(20);
        make.centerY().equalTo(actionButton_);
    });
    // sizeToFit() has to precede the constraints: the width is read from the frame once, as a
    // constant, with 36 points added.
    actionButton_->sizeToFit();
    actionButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().equalTo(actionButton_->frame().size.width + 36);
        make.height().equalTo(34);
        make.right().equalToSuperview().offset(-20);
        make.top().equalTo(seperator_->snp().bottom()).offset(15);
        make.bottom().equalToSuperview().offset(-15);
    });
}

void FreeGetRecordsOngoingCell::layoutSubviews()
{
    FreeGetRecordsCell::layoutSubviews();
    adjust(*actionButton_, UIButtonPosition::left, 4);
}

void FreeGetRecordsOngoingCell::handle()
{
    FreeGetRecordsCell::handle();
    if (model()->u_status != CardFreeActivityStatus::ongoing) {
        if (timer_) {
            timer_->invalidate();
            timer_ = nullptr;
        }
        return;
    }
    setCount(cardFreeTimeLeft(model()->createTime, model()->timeLimit, Date::now().timeIntervalSince1970));
    setupTimer();
}

void FreeGetRecordsOngoingCell::setCount(std::int64_t count)
{
    count_ = count;
    timeLeftLabel_->setText(cardFreeTimeLeftText(count_));
}

void FreeGetRecordsOngoingCell::setupTimer()
{
    // Cells are reused: an earlier timer left running beside the new one would take two seconds
    // off per second.
    if (timer_) {
        timer_->invalidate();
    }
    timer_ = Timer::make(1, true, bindWeak(this, &FreeGetRecordsOngoingCell::tick));
    RunLoop::main().add(timer_, RunLoopMode::common);
    // A date in the distant past is due at once, so a count of 10 drops to 9 on the first tick
    // without a second's wait.
    timer_->setFireDate(count_ > 0 ? Date::distantPast() : Date::distantFuture());
}

void FreeGetRecordsOngoingCell::tick()
{
    if (count_ > 0) {
        setCount(count_ - 1);
    }
    // Tested after the decrement, so the tick that goes from 1 to 0 also parks the timer.
    if (count_ <= 0) {
        timer_->setFireDate(Date::distantFuture());
    }
}

void FreeGetRecordsOngoingCell::openDeposit()
{
    Common::push(freeCardDepositPage(), true);
}
