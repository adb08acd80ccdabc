#include "app/card/apply/ApplyViewController.hpp"

#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/resources/R.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void ApplyViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(RS::apply());
    applyButton_ = colorBackgroundButton(RS::apply_Immediately(), {.action = bindWeak(this, &ApplyViewController::apply)})
                       .asChildOf(*view());
    applyButton_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.bottom().equalToSuperview().offset(-(bottomSafeAreaHeight() + 16));
        make.height().equalTo(56);
    });
}

void ApplyViewController::apply()
{
    if (!cardTypes.empty()) {
        opener_.open(*this, cardTypes.front());
    }
}
