/*
 * Lays out a title, a value and a copy button in one row and copies the value on a tap.
 * setupViews() creates the controls that setModel() later fills, so it has to run first. The copy
 * action takes its text from the label, so it follows whatever was last put there.
 */
#include "app/tools/copy/TitleValueCopyCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonHandOff.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void TitleValueCopyCell::setupViews()
{
    BaseTableViewCell::setupViews();
    auto& content = *contentView();
    titleLabel_ = chain<UILabel>().font(UIFontExt::roboto_medium(14)).textColor(Color::subText()).compressionMore().asChildOf(content);
    valueLabel_ = chain<UILabel>().font(UIFontExt::roboto_medium(16)).textColor(Color::text()).compressionLess().asChildOf(content);
    copyButton_ = chain<UIButton>()
                      .normalImage(RI::icon_copy())
                      .action(bindWeak(this, &TitleValueCopyCell::copyAction))
                      .asChildOf(content);

    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.centerY().equalToSuperview();
    });
    // The value has no width of its own; it fills the space between title and button. In a row 375
    // wide with a title of 80, it runs from 24 + 80 + 16 = 120 to 375 - 24 - 18 - 8 = 325.
    valueLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(titleLabel_->snp().right()).offset(16);
        make.right().equalTo(copyButton_->snp().left()).offset(-8);
        make.centerY().equalToSuperview();
    });
    copyButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{18, 18});
        make.right().equalToSuperview().offset(-24);
        make.centerY().equalToSuperview();
    });
}

void TitleValueCopyCell::setModel(const std::optional<BaseCellModel>& model)
{
    model_ = model;
    if (!model) {
        return;
    }
    titleLabel_->setText(model->title);
    valueLabel_->setText(model->content);
}

void TitleValueCopyCell::copyAction()
{
    // Reads the label and not model_, so a text set directly through valueLabel() is copied as
    // well. The text may be absent, so that is tested before its content.
    const auto text = valueLabel_->text();
    if (text && !text->empty()) {
        Common::copyText(text);
    }
}
