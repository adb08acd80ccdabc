/*
 * Builds two kinds of table row, one with a title and one with a title and a switch. The switch
 * row keeps its own copy of the model: setModel fills the views from it, and a change of the
 * switch is written to that copy and then passed to its changedBlock.
 */
#include "app/popup/TextSheetCells.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UISwitch.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void TextSheetTextCell::setupViews()
{
    BaseTableViewCell::setupViews();
    titleLabel = chain<UILabel>().textColor(Color::text()).font(UIFontExt::system(15)).asChildOf(*contentView());
    titleLabel->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        // An upper limit rather than a fixed edge: a short title keeps its own width, and a long
        // one stops 24 before the right side.
        make.right().lessThanOrEqualToSuperview().offset(-24);
        make.centerY().equalToSuperview();
    });
}

void TextSheetSwitchCell::setupViews()
{
    BaseTableViewCell::setupViews();
    titleLabel = chain<UILabel>().textColor(Color::text()).font(UIFontExt::system(15)).asChildOf(*contentView());
    switchView = make<UISwitch>();
    contentView()->addSubview(switchView);
    // Added once per cell, yet it reads model_ at the time of the change, so a reused cell reports
    // to the row it shows now.
    switchView->addAction(UIControlEvents::valueChanged, [weak = weakOf(this)](UIControl& control) {
        auto self = weak.lock();
        if (self && self->model_ && self->model_->changedBlock) {
            self->model_->on = static_cast<UISwitch&>(control).isOn();
            self->model_->changedBlock(self->model_->on);
        }
    });
    titleLabel->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.centerY().equalToSuperview();
    });
    switchView->snp().makeConstraints([](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-24);
        make.centerY().equalToSuperview();
    });
}

void TextSheetSwitchCell::setModel(const std::optional<BaseCellSwitchModel>& model)
{
    if (!model) {
        return;
    }
    model_ = model;
    titleLabel->setText(model->title);
    switchView->setOn(model->on);
}
