/*
 * Fills a row of title and switch from a model and routes the switch's changes to the model's
 * closure. setModel() writes title and state to the views, then passes the closure to setBlock(),
 * which stores it and installs it on the switch. Both write straight to views made in
 * setupViews(), so that must have run first. The container variant reuses the finished row, puts a
 * band behind it and moves the side offsets.
 */
#include "app/base/cell/BaseTextSwitchCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void BaseTextSwitchCell::setupViews()
{
    BaseTableViewCell::setupViews();
    titleLabel = chain<UILabel>()
                     .textColor(Color::text())
                     .font(UIFontExt::system(14))
                     .sizeToFit(true)
                     .huggingMore()
                     .asChildOf(*contentView());
    switchView = make<SwitchView>();
    switchView->valueChangedBlock = block_;
    contentView()->addSubview(switchView);

    titleLabel->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.centerY().equalToSuperview();
        make.right().lessThanOrEqualTo(switchView->snp().left()).offset(-15);
    });
    // The size the switch has on creation becomes a fixed constraint, so the row's layout neither
    // stretches nor squeezes it.
    const CGSize switchSize = switchView->frame().size;
    switchView->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(switchSize);
        make.centerY().equalToSuperview();
        make.right().equalToSuperview().offset(-15);
    });
}

void BaseTextSwitchCell::setModel(std::optional<BaseCellSwitchModel> model)
{
    model_ = std::move(model);
    // model() is already empty at this point, although the views still show the previous model.
    if (!model_) {
        return;
    }
    titleLabel->setText(model_->title);
    switchView->setIsOn(model_->on);
    std::function<void(bool)> block;
    // Only a closure that is set gets wrapped: a lambda around an empty std::function would make a
    // non-empty block that throws std::bad_function_call when called.
    if (model_->changedBlock) {
        block = [changed = model_->changedBlock](bool on) { changed(on); };
    }
    setBlock(std::move(block));
}

void BaseTextSwitchCell::setBlock(std::function<void(bool)> block)
{
    block_ = std::move(block);
    switchView->valueChangedBlock = block_;
}

void BaseTextSwitchContainerCell::setupViews()
{
    BaseTextSwitchCell::setupViews();
    contentView()->setBackgroundColor(Color::lightBackground());
    container_ = make<UIView>();
    container_->setBackgroundColor(Color::background());
    contentView()->insertSubview(container_, 0);
    container_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        make.top().bottom().equalToSuperview();
    });
    titleLabel->snp().updateConstraints([](ConstraintMaker& make) { make.left().equalToSuperview().offset(30); });
    switchView->snp().updateConstraints([](ConstraintMaker& make) { make.right().equalToSuperview().offset(-30); });
}
