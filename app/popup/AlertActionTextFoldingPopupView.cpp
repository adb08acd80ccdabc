/*
 * Builds a confirm popup whose content label unfolds in place. setupViews() creates the title,
 * label and buttons once and finishes with handle(), which composes the text, measures it and
 * sizes first the label and then the popup. A tap on the label goes through setOpenFlag() back to
 * handle(), so the first showing and each toggle share one path and differ by openFlag_ alone.
 */
#include "app/popup/AlertActionTextFoldingPopupView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonTextPara.hpp"
#include "app/extensions/StringAttributed.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/popup/ActionButtonsLayout.hpp"
#include "app/popup/AlertPopupFitting.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/text/NSTextAttachment.hpp"

#include <limits>

TextAttributes AlertActionTextFoldingPopupView::attributes()
{
    auto para = Common::textPara();
    para.alignment = NSTextAlignment::center;
    return {.font = UIFontExt::system(14), .foregroundColor = Color::text(), .paragraphStyle = para};
}

AlertActionTextFoldingPopupView::AlertActionTextFoldingPopupView(std::string title, NSAttributedString contentAttr,
                                                                 NSAttributedString foldingAttr,
                                                                 std::vector<AlertActionModel> actions)
    : AlertActionBasePopupView(std::move(title), cancelActionsFirst(std::move(actions))),
      contentAttr_(std::move(contentAttr)), foldingAttr_(std::move(foldingAttr))
{
}

void AlertActionTextFoldingPopupView::initialize()
{
    // The base goes first: setupViews() reads the popup's width and passes it on to the button
    // layout.
    AlertActionBasePopupView::initialize();
    setupViews();
}

void AlertActionTextFoldingPopupView::setupViews()
{
    CGFloat width = frame().width();
    makeCard(15);
    makeTitle(UIFontExt::medium(18), 0);
    contentL_ = chain<UILabel>().numOfLines(0).sizeToFit(true).asChildOf(*container_);
    // The label belongs to the popup, so a strong capture here would make the popup keep itself
    // alive.
    addViewAction(*contentL_, [weak = weakOf(this)](UIView&) {
        if (auto self = weak.lock()) {
            self->setOpenFlag(!self->openFlag_);
        }
    });
    makeActionButtons();

    // The popup takes its fitting height (at least 200); every element of the column has a
    // fixed height, so the content label's yields (999) and takes the spare height.
    constrainCard();
    // The height makeTitle() left on the label is read before any layout and pinned below, so
    // spare height cannot go to the title.
    CGFloat titleHeight = titleL_->frame().height();
    constrainTitle(15, 22);
    titleL_->snp().makeConstraints([&](ConstraintMaker& make) { make.height().equalTo(titleHeight); });
    contentL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        make.top().equalTo(titleL_->snp().bottom()).offset(22);
        // A starting value: handle() updates this same constraint, so it has to exist before the
        // first call.
        make.height().equalTo(0).priority(999);
    });
    layoutActionButtons(contentL_, actionButtons_, width, compactActionButtons);
    // Comes last because fitting the popup needs the unbroken column of constraints from the title
    // down to the buttons.
    handle();
}

void AlertActionTextFoldingPopupView::setOpenFlag(bool open)
{
    openFlag_ = open;
    handle();
}

void AlertActionTextFoldingPopupView::handle()
{
    // The text is rebuilt from nothing each time, so folding needs no range to be cut out: the
    // folding text is just not appended.
    auto text = toATTRM("");
    text.append(contentAttr_);
    // An attachment without a picture still takes up its bounds: a gap 14 points square, starting
    // 2 points below the baseline.
    text.append(NSAttributedString(NSTextAttachment{.image = nullptr, .bounds = {0, -2, 14, 14}}));
    if (openFlag_) {
        text.append(foldingAttr_);
    }
    contentL_->setAttributedText(text);
    // The 30 is the label's two side insets of 15 and must change with them: a popup 340 wide
    // measures its text at 310. Without usesLineFragmentOrigin the text would be measured as a
    // single line.
    CGFloat measured = text.boundingRect({frame().width() - 30, std::numeric_limits<float>::max()},
                                         NSStringDrawingOptions::usesLineFragmentOrigin)
                           .height();
    // The label gets 40 points more than its text, so a text 60 high makes it 100.
    contentL_->snp().updateConstraints([&](ConstraintMaker& make) { make.height().equalTo(measured + 40); });
    // Has to follow the update above, since the popup's height is worked out from the label's new
    // one.
    fitAlertHeight(*this);
}
