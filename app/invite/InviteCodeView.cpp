/*
 * Stacks two copy rows in a rounded card and fills them from an invitation record. The rows are
 * made in initialize, which must have run before setModel receives a record.
 */
#include "app/invite/InviteCodeView.hpp"

#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/copy/TitleValueCopyView.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void InviteCodeView::initialize()
{
    BaseView::initialize();
    setBackgroundColor(Color::background());
    layer()->cornerRadius = 6;
    setClipsToBounds(true);

    codeView_ = make<TitleValueCopyView>(RS::invite_Code(), "");
    codeView_->inviteStyle();
    linkView_ = make<TitleValueCopyView>(RS::invite_Link(), "");
    linkView_->inviteStyle();
    appendSubviews(*this, {codeView_, linkView_});

    codeView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalToSuperview().offset(24);
    });
    linkView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(codeView_->snp().bottom()).offset(20);
        // Closes the vertical chain, so the rows give the card its height: their own heights plus
        // 24 + 20 + 24 = 68.
        make.bottom().equalToSuperview().offset(-24);
    });
}

void InviteCodeView::setModel(const std::optional<InviterModel>& model)
{
    // Stored even when absent: model() is then empty while the rows keep their previous texts.
    model_ = model;
    if (!model) {
        return;
    }
    codeView_->update(model->inviteCode);
    linkView_->update(model->inviteAddress);
}
