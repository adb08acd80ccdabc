/*
 * Turns taps, held presses and number-pad keys into changes of one decimal text. Taps and timer
 * ticks meet in stepBy(), which computes, bounds, writes and reports the new value; a held press
 * only starts or parks the one timer both buttons share. Pad keys pass through the two delegate
 * methods, and the field's text subscription reports the edits that follow. Stepping forces the
 * value to the bounds, while typed text is only filtered on entry and meets step and bounds in
 * isLegal().
 */
#include "app/base/amount/AmountAddOrMinusView.hpp"

#include "app/base/amount/ActionDisabledField.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonInputFilters.hpp"
#include "app/extensions/StringAttributed.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/input/UILongPressGestureRecognizer.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

AmountAddOrMinusView::AmountAddOrMinusView(ValueChangedBlock valueChangedBlock)
    : BaseView(CGRect{0, 0, 98.5, 18}), valueChangedBlock(std::move(valueChangedBlock)), working_(true)
{
}

AmountAddOrMinusView::~AmountAddOrMinusView()
{
    // A run loop keeps a repeating timer until it is invalidated, so without this it would go on
    // ticking after the view is gone.
    if (timer_) {
        timer_->setFireDate(Date::distantFuture());
        timer_->invalidate();
    }
}

void AmountAddOrMinusView::initialize()
{
    BaseView::initialize();
    if (working_) {
        setupViews();
    }
}

void AmountAddOrMinusView::setupViews()
{
    minusB_ = chain<UIButton>().action(bindWeak(this, &AmountAddOrMinusView::minusAction)).asChildOf(*this);
    addB_ = chain<UIButton>().action(bindWeak(this, &AmountAddOrMinusView::addAction)).asChildOf(*this);
    minusB_->addGestureRecognizer(
        make<UILongPressGestureRecognizer>(bindWeak(this, &AmountAddOrMinusView::longTapMinusAction)));
    addB_->addGestureRecognizer(
        make<UILongPressGestureRecognizer>(bindWeak(this, &AmountAddOrMinusView::longTapAddAction)));

    // The widths add up to the strip: 16 for minus, 66.5 for the field and 16 for plus make 98.5.
    field_ = make<ActionDisabledField>(CGRect{16, 0, 66.5, 18});
    field_->setBorderStyle(UITextBorderStyle::none);
    field_->setTextColor(Color::theme());
    field_->setFont(UIFontExt::roboto_bold(14));
    field_->setAttributedPlaceholder(toATTRM("Not Set", TextAttributes{.foregroundColor = Color::subText()}));
    field_->setTextAlignment(NSTextAlignment::center);
    // The weak capture avoids a cycle, as the view's own bag holds this subscription.
    rx::text(field_)
        .orEmpty()
        .subscribe([weak = weakOf(this)](const std::string& text) {
            if (auto self = weak.lock()) {
                self->report(text);
            }
        })
        .disposed(disposeBag);
    field_->setInputView(make<KeyboardView>(std::static_pointer_cast<KeyboardViewDelegate>(sharedOf(this)), field_));
    addSubview(field_);

    minusB_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{16, 16});
        make.left().equalToSuperview();
        make.centerY().equalToSuperview();
    });
    addB_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().centerY().equalTo(minusB_);
        make.right().equalToSuperview();
    });
}

void AmountAddOrMinusView::update(const AmountAddOrMinusUpdate& values)
{
    // A member left unset keeps its current value: {.max = "5"} alone changes the maximum and
    // leaves the other four.
    default_ = values.default_.value_or(default_);
    max_ = values.max.value_or(max_);
    min_ = values.min.value_or(min_);
    step_ = values.step.value_or(step_);
    priceScale_ = values.priceScale.value_or(priceScale_);
}

void AmountAddOrMinusView::addAction()
{
    stepBy(true);
}

void AmountAddOrMinusView::minusAction()
{
    stepBy(false);
}

void AmountAddOrMinusView::stepBy(bool up)
{
    if (!field_) {
        return;
    }
    const std::string text = field_->text().value_or("");
    // An empty field steps from the default: with default "1", step "0.5" and scale 1, the first
    // plus gives "1.5".
    std::string result = operation(text.empty() ? default_ : text,
                                   up ? CommonOperationType::add : CommonOperationType::reduce, step_, priceScale_);
    // With normal bounds 1 to 100, a result of 100.5 becomes 100. With an innormal band of 1 to 5
    // and step 1, going up from 0.5 gives 1.5 and lands on 5, and going down from 5.5 gives 4.5
    // and lands on 1.
    if (type == AmountAddOrMinusViewType::normal) {
        if (isGreatThan(result, max_)) {
            result = max_;
        }
        if (isLessThan(result, min_)) {
            result = min_;
        }
    } else if (isBetweenIn(result, min_, max_)) {
        result = up ? max_ : min_;
    }
    field_->setText(result);
    report(result);
}

void AmountAddOrMinusView::longTapAddAction(UIGestureRecognizer& sender)
{
    longTap(sender, true);
}

void AmountAddOrMinusView::longTapMinusAction(UIGestureRecognizer& sender)
{
    longTap(sender, false);
}

void AmountAddOrMinusView::longTap(UIGestureRecognizer& sender, bool up)
{
    switch (sender.state()) {
    case UIGestureRecognizerState::began:
        // The direction is set before the timer starts, because each tick reads it.
        isLongTapAdd_ = up;
        timer().setFireDate(Date::distantPast());
        break;
    case UIGestureRecognizerState::ended:
    // Each way a press can finish must park the timer, or the value would keep stepping with no
    // finger down.
    case UIGestureRecognizerState::cancelled:
    case UIGestureRecognizerState::failed:
        timer().setFireDate(Date::distantFuture());
        break;
    default:
        break;
    }
}

Timer& AmountAddOrMinusView::timer()
{
    if (!timer_) {
        // Made on the first press and then reused: between presses it is parked in the far future,
        // since an invalidated timer cannot be started again.
        timer_ = Timer::make(0.1, true, [weak = weakOf(this)](Timer&) {
            if (auto self = weak.lock()) {
                self->stepBy(self->isLongTapAdd_);
            }
        });
        RunLoop::main().add(timer_, RunLoopMode::defaultMode);
        timer_->setFireDate(Date::distantFuture());
    }
    return *timer_;
}

void AmountAddOrMinusView::report(const std::string& value) const
{
    if (valueChangedBlock) {
        valueChangedBlock(value);
    }
}

bool AmountAddOrMinusView::isLegal() const
{
    if (!field_) {
        return false;
    }
    const std::string text = field_->text().value_or("");
    // The text is judged as it stands, with no default for an empty field. With step 0.5 and
    // normal bounds 1 to 100, 2.5 passes, 2.3 fails here and 100.5 fails the bounds below.
    if (!Common::isValidStepValue(text, step_)) {
        return false;
    }
    if (type == AmountAddOrMinusViewType::normal) {
        return !isGreatThan(text, max_) && !isLessThan(text, min_);
    }
    return !isBetweenIn(text, min_, max_);
}

bool AmountAddOrMinusView::shouldBeginEditing(KeyboardView& /*keyboard*/)
{
    if (!field_) {
        return true;
    }
    const std::string text = field_->text().value_or("");
    // Only the exact text "0" counts as zero here; "0.0" is kept.
    if (text.empty() || text == "0") {
        field_->setText(default_);
        report(default_);
    }
    return true;
}

bool AmountAddOrMinusView::keyboard(KeyboardView& keyboard, NSRange range, const std::string& replacement)
{
    auto field = keyboard.inputResponder.lock();
    // With scale 1, adding "3" to "2.5" is refused, as 2.53 has two decimals. A field that is gone
    // refuses every key.
    return field && Common::isValid(*field, range, replacement, priceScale_);
}
