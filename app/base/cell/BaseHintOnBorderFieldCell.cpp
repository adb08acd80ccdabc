/*
 * Shows one text field in a row and ties it to a model: setModel() fills the field, and text
 * changes go back through the model's closure. The visible frame is a separate view behind the
 * field, so the error state has two parts, the red frame here and the message in the field. The
 * frame returns to normal on the user's next edit or when another model is set.
 */
#include "app/base/cell/BaseHintOnBorderFieldCell.hpp"

#include "app/base/view/EdgeLabel.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonTextFields.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/input/KeyboardManager.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void BaseHintOnBorderFieldCell::setupViews()
{
    BaseTableViewCell::setupViews();
    field_ = Common::textField();
    field_->hintOnBorder = true;
    field_->setActiveHintColor(Color::theme());
    // The field's own border gets an empty colour because bottomView_ draws the frame.
    field_->setBorderColor(UIColor());
    field_->setFrame({15, 11, screenWidth() - 30, 56});
    rx::text(field_).orEmpty().subscribe(bindWeak(this, &BaseHintOnBorderFieldCell::textChanged)).disposed(disposeBag);
    // The user's edits (never code's writes) clear the error frame, as they hide the error line.
    field_->addAction(UIControlEvents::editingChanged, bindWeak(this, &BaseHintOnBorderFieldCell::restoreFrame));
    KeyboardManager::setResignOnTouchOutsideMode(*field_, KeyboardEnableMode::enabled);

    bottomView_ = make<UIView>();
    // The radius is copied once, so a later change to the field's corners has to be repeated here.
    bottomView_->layer()->cornerRadius = field_->layer()->cornerRadius;
    makeBorder(*bottomView_, {.width = 1});
    // Added before the field so that it lies underneath; the other way round it would cover the
    // field.
    contentView()->addSubview(bottomView_);
    contentView()->addSubview(field_);

    field_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        make.height().equalTo(56);
        make.centerY().equalToSuperview();
    });
    // One point larger on each side, 58 high around a field of 56, so its border of width 1 shows
    // just outside the field.
    bottomView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(field_->snp().left()).offset(-1);
        make.top().equalTo(field_->snp().top()).offset(-1);
        make.right().equalTo(field_->snp().right()).offset(1);
        make.bottom().equalTo(field_->snp().bottom()).offset(1);
    });
}

void BaseHintOnBorderFieldCell::setModel(const std::optional<BaseFieldCellModel>& model)
{
    model_ = model;
    // Clearing the model leaves the shown text and frame alone and only stops the callback.
    if (!model_) {
        return;
    }
    // A reused row may still carry the red frame of the model before.
    restoreFrame();
    if (model_->rightText) {
        std::shared_ptr<EdgeLabel> right = chain<EdgeLabel>()
                                               .edge({0, 0, 0, 15})
                                               .text(*model_->rightText)
                                               .textColor(Color::text())
                                               .font(UIFontExt::system(14))
                                               .sizeToFit(true);
        field_->setRightView(right);
        field_->setRightViewMode(UITextFieldViewMode::always);
    } else {
        // Without this, a reused row would keep the right-hand text of its previous model.
        field_->setRightView(nullptr);
    }
    field_->setPlaceholder(model_->placeholder);
    field_->setText(model_->title);
}

void BaseHintOnBorderFieldCell::showErrorAndShake(const std::string& error)
{
    bottomView_->layer()->borderColor = Color::systemRed();
    field_->setError(error);
    shake(*field_);
}

void BaseHintOnBorderFieldCell::textChanged(const std::string& text)
{
    // The subscription starts in setupViews(), before a model is set, so text can arrive with
    // nobody to tell.
    if (model_ && model_->textChangedBlock) {
        model_->textChangedBlock(text);
    }
}

void BaseHintOnBorderFieldCell::restoreFrame()
{
    bottomView_->layer()->borderColor = Color::border1();
}
