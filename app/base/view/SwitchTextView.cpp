/*
 * Places a label and a switch side by side with constraints, then takes the smallest frame those
 * constraints allow. This happens once, in initialize(), and only for the constructors that take a
 * text. Both subviews must be added before they are constrained to the view and to each other, and
 * measuring comes last.
 */
#include "app/base/view/SwitchTextView.hpp"

#include "app/extensions/Chain.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

SwitchTextView::SwitchTextView(std::string text) : SwitchTextView(std::move(text), Options{}) {}

SwitchTextView::SwitchTextView(std::string text, Options options)
    : text_(std::move(text)), options_(std::move(options)), builds_(true)
{
}

void SwitchTextView::initialize()
{
    BaseView::initialize();
    if (builds_) {
        setupViews();
    }
}

void SwitchTextView::setupViews()
{
    switchV = make<SwitchView>();
    switchV->setIsOn(options_.isOn);
    addSubview(switchV);
    label = chain<UILabel>()
                .text(text_)
                .textColor(options_.textColor)
                .font(options_.font)
                .sizeToFit(true)
                .asChildOf(*this);

    // The switch's own 23 × 14 frame is turned into size constraints, so that layout keeps it and
    // the fitting below counts it.
    const CGSize switchSize = switchV->frame().size;
    auto placeVertically = [](ConstraintMaker& make) {
        // These two limits make the view at least as high as the taller subview; centring alone
        // would give it no height.
        make.top().greaterThanOrEqualToSuperview();
        make.bottom().lessThanOrEqualToSuperview();
        make.centerY().equalToSuperview();
    };
    // Either branch links the left edge to the right edge without a break, which settles the
    // width: a text 60 wide gives 60 + 8 + 23 = 91.
    if (options_.position == Position::left) {
        label->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalToSuperview();
            placeVertically(make);
        });
        switchV->snp().makeConstraints([&](ConstraintMaker& make) {
            make.right().equalToSuperview();
            placeVertically(make);
            make.size().equalTo(switchSize);
            make.left().equalTo(label->snp().right()).offset(8);
        });
    } else {
        switchV->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalToSuperview();
            placeVertically(make);
            make.size().equalTo(switchSize);
        });
        label->snp().makeConstraints([&](ConstraintMaker& make) {
            make.right().equalToSuperview();
            make.left().equalTo(switchV->snp().right()).offset(8);
            placeVertically(make);
        });
    }
    const CGSize fitting = systemLayoutSizeFitting(layoutFittingCompressedSize);
    // This also puts the origin at 0, 0, so a position has to be set after the view is built.
    setFrame({0, 0, fitting.width, fitting.height});
}
