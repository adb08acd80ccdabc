/*
 * Shows a currency amount and a ratio side by side, under a title that opens the records page when
 * tapped. The views are built once during initialize, and setModel later rewrites only the two
 * value labels. The stored record links the two halves: the tap handler reads it at the moment of
 * the tap, so the page receives the latest record, or none.
 */
#include "app/invite/InviteHistoryView.hpp"

#include "app/base/ImageTextView.hpp"
#include "app/base/view/TitleValueLabelView.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/invite/records/InviteRecordsViewController.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <string>

namespace {

// Both columns come from here, so their fonts, colours and spacing stay alike. The value goes into
// the top label, the one setModel rewrites.
std::shared_ptr<TitleValueLabelView> figure(const std::string& value, const std::string& caption)
{
    return make<TitleValueLabelView>(value, caption,
                                     TitleValueLabelViewOptions{.spacing = 8,
                                                                .sideMargin = 0,
                                                                .topTextColor = Color::text(),
                                                                .bottomTextColor = Color::subText(),
                                                                .topFont = UIFontExt::roboto_medium(22),
                                                                .bottomFont = UIFontExt::roboto_medium(14)});
}

} // namespace

void InviteHistoryView::initialize()
{
    BaseView::initialize();
    setupViews();
}

void InviteHistoryView::setupViews()
{
    setBackgroundColor(Color::background());
    layer()->cornerRadius = 6;
    setClipsToBounds(true);

    titleView_ = make<ImageTextView>(RI::icon_arrow(), RS::invite_History(), CommonViewPosition::right, CGSize{14, 14},
                                     Color::text(), UIFontExt::roboto(14), 6);
    // The card owns the title and the title owns this handler, so a strong capture would form a
    // cycle and keep the card alive.
    addViewAction(*titleView_, [weak = weakOf(this)](UIView&) {
        if (auto self = weak.lock()) {
            auto records = make<InviteRecordsViewController>();
            records->model = self->model_;
            Common::push(records, true);
        }
    });
    // Placeholders in the shape of the real texts, shown until a record arrives.
    totolEarned_ = figure("$0", RS::invite_Total());
    complete_ = figure("0/0", RS::invite_Complete());
    appendSubviews(*this, {titleView_, totolEarned_, complete_});

    titleView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(24);
    });
    totolEarned_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        // Two columns and three gaps of 24 fill a card 48 narrower than the screen: on a screen
        // 375 wide each column is 127.5, and 2 * 127.5 + 72 = 327. Since every width and gap is
        // fixed, changing one inset means changing the 120 as well.
        make.width().equalTo((screenWidth() - 120) / 2);
        make.top().equalTo(titleView_->snp().bottom()).offset(36);
        // Completes the chain from top to bottom that sets the card's height: 24 + 36 + 24 = 84
        // plus the title and the column.
        make.bottom().equalToSuperview().offset(-24);
    });
    complete_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(totolEarned_->snp().right()).offset(24);
        make.right().equalToSuperview().offset(-24);
        // Like is matched with like, width to width and bottom to bottom; the top is not tied, so
        // the columns align at the bottom.
        make.width().bottom().equalTo(totolEarned_);
    });
}

void InviteHistoryView::setModel(const std::optional<InviterModel>& model)
{
    model_ = model;
    // Without a record the labels keep their texts, but a tap now passes no record on.
    if (!model) {
        return;
    }
    totolEarned_->topLabel()->setText(currency(model->totalProfit));
    // Successes come before the total: 3 of 10 reads "3/10".
    complete_->topLabel()->setText(std::to_string(model->inviteSuccess) + "/" + std::to_string(model->inviteCount));
}
