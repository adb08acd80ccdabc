/*
 * Shows a titled value in a bordered box and copies the stored value on a tap. The constructor
 * just keeps the two strings; initialize() builds the views from them, and the style and update
 * calls write to those views, so they must come after it. Both update() forms change the stored
 * string together with its label, which keeps what is shown and what is copied the same.
 */
#include "app/tools/copy/TitleValueCopyView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonHandOff.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void TitleValueCopyView::initialize()
{
    BaseView::initialize();
    setupViews();
}

void TitleValueCopyView::setupViews()
{
    setBackgroundColor(Color::lightBackground());
    titleLabel_ = chain<UILabel>().text(title_).font(UIFontExt::roboto_medium(12)).textColor(Color::text()).asChildOf(*this);
    std::shared_ptr<UIView> box = chain<UIView>().bgColor(Color::background()).cornerRadius(6).asChildOf(*this);
    // The border is one pixel() wide, so it depends on the screen's scale and not on a fixed
    // number of points.
    makeBorder(*box, {.width = pixel(), .borderColor = Color::border()});
    valueLabel_ = chain<UILabel>().text(value_).font(UIFontExt::roboto(12)).textColor(Color::text()).numOfLines(0).asChildOf(*box);
    copyButton_ = chain<UIButton>()
                      .normalImage(RI::icon_copy())
                      .action(bindWeak(this, &TitleValueCopyView::copyAction))
                      .asChildOf(*box);
    // Built from the title, so update() has to rebuild it whenever the title changes.
    copyButton_->accessibilityIdentifier = "copy " + title_;

    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalToSuperview();
        make.left().equalToSuperview().offset(16);
        make.height().equalTo(16);
    });
    // The box starts at 16 + 8 = 24 and ends at the view's bottom. Its height comes from the value
    // label: 10 + 16 + 10 = 36, which makes 60 in all.
    box->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(16);
        make.right().equalToSuperview().offset(-16);
        make.top().equalTo(titleLabel_->snp().bottom()).offset(8);
        make.bottom().equalToSuperview();
    });
    valueLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        // Top, height and bottom together give the box its height, so dropping one of them would
        // leave the view without a height from its content.
        make.left().equalToSuperview().offset(16);
        make.right().equalTo(copyButton_->snp().left()).offset(-10);
        make.top().equalToSuperview().offset(10);
        make.height().equalTo(16);
        make.bottom().equalToSuperview().offset(-10);
    });
    copyButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{18, 18});
        make.right().equalToSuperview().offset(-16);
        make.centerY().equalToSuperview();
    });
}

void TitleValueCopyView::inviteStyle()
{
    setBackgroundColor(Color::background());
    titleLabel_->setTextColor(Color::subText());
    titleLabel_->setFont(UIFontExt::roboto(14));
    valueLabel_->setFont(UIFontExt::roboto_medium(14));
    copyButton_->setImage(RI::icon_invite_copy(), UIControlState::normal);
    // Updates the two existing offsets and leaves left, right and height in force; a remake would
    // lose those. The box becomes 15 + 16 + 15 = 46 high and the view 24 + 46 = 70.
    valueLabel_->snp().updateConstraints([&](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(15);
        make.bottom().equalToSuperview().offset(-15);
    });
}

void TitleValueCopyView::update(const std::string& title, const std::string& value)
{
    title_ = title;
    titleLabel_->setText(title);
    copyButton_->accessibilityIdentifier = "copy " + title_;
    // Leaves the value to the other overload, so there is a single place where value_ and its
    // label change.
    update(value);
}

void TitleValueCopyView::update(const std::string& value)
{
    value_ = value;
    valueLabel_->setText(value);
}

void TitleValueCopyView::copyAction()
{
    // Tests and copies the stored string, not the label, so a text set directly through
    // valueLabel() is not what gets copied.
    if (!value_.empty()) {
        Common::copyText(value_);
    }
}
