/*
 * Fills the table's header with the tab's content, sets the invite button below the table, and
 * loads one server record for both cards. Each appearance that the throttle lets through runs
 * request(); a successful answer goes to setModel, which stores the record and hands it to the two
 * cards. The button reads that same stored record when it is tapped. setModel uses both cards
 * without a null check, so setupTableHeaderViews must have run before an answer arrives.
 */
#include "app/invite/InviteViewController.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/invite/CommonInviteShare.hpp"
#include "app/invite/InviteCodeView.hpp"
#include "app/invite/InviteHistoryView.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void InviteViewController::viewDidLoad()
{
    // The base goes first, because setupViews restyles table() and replaces its constraints.
    BaseTableViewController::viewDidLoad();
    setupViews();
}

void InviteViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    changeNavigationBarBackgroundColor(*this, Color::lightBackground1());
    // Only the request is throttled; the bar colour above is set on every appearance, since
    // another screen may have changed it.
    if (reloads_.allows()) {
        request();
    }
}

void InviteViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    auto banner = make<UIImageView>(RI::icon_invite_banner());
    std::shared_ptr<UILabel> title =
        chain<UILabel>().text(RS::invite_Title()).textColor(Color::text()).font(UIFontExt::roboto_medium(16)).numOfLines(1);
    // No height is fixed and the line count is unlimited, so a longer translation wraps and pushes
    // the cards down.
    std::shared_ptr<UILabel> subtitle = chain<UILabel>()
                                            .text(RS::invite_Subtitle("$10"))
                                            .textColor(Color::subText())
                                            .font(UIFontExt::roboto(14))
                                            .numOfLines(0);
    historyView_ = make<InviteHistoryView>();
    codeView_ = make<InviteCodeView>();
    auto spacer = make<UIView>();
    appendSubviews(*tableHeaderView, {banner, title, subtitle, historyView_, codeView_, spacer});

    banner->snp().makeConstraints([](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(24);
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        // The height follows from the width left between the 24-point margins: on a screen 375
        // wide, 327 / 2.04375 = 160.
        make.height().equalTo((screenWidth() - 48) / 2.04375);
    });
    title->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(banner->snp().bottom()).offset(24);
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
    });
    subtitle->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(title->snp().bottom()).offset(10);
        make.left().right().equalTo(title);
    });
    historyView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(subtitle->snp().bottom()).offset(24);
        make.left().right().equalTo(title);
    });
    codeView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(historyView_->snp().bottom()).offset(24);
        make.left().right().equalTo(title);
    });
    // The spacer closes the vertical chain from the header's top to its bottom, which lets the
    // header's height follow from its content. It leaves 24 + 76 = 100 points under the code card;
    // without it nothing would tie the cards to the bottom edge.
    spacer->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(codeView_->snp().bottom()).offset(24);
        make.left().right().bottom().equalToSuperview();
        make.height().equalTo(76);
    });
}

void InviteViewController::setupViews()
{
    view()->setBackgroundColor(Color::lightBackground1());
    table()->setBackgroundColor(Color::lightBackground1());
    auto titleImage = make<UIImageView>(RI::icon_invite_title());
    titleImage->setFrame({0, 0, 155, 24});
    navigationItem()->setLeftBarButtonItem(make<UIBarButtonItem>(titleImage));

    // The handler holds the controller weakly, as the controller's own view keeps the button and a
    // strong capture would form a cycle. model_ is read at the tap, not here, so a record that
    // arrived later is used.
    std::shared_ptr<UIButton> invite = colorBackgroundButton(RS::invite_Friends(), {.action = [weak = weakOf(this)] {
                                                                 auto self = weak.lock();
                                                                 Common::showInviteShare(self ? self->model_ : std::nullopt);
                                                             }})
                                           .asChildOf(*view());
    // With the table's own gap the list ends 20 + 56 + 20 = 96 points above the view's bottom.
    invite->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.height().equalTo(56);
        make.bottom().equalToSuperview().offset(-20);
    });
    // The list ends where the button's band begins: the button stands below the cards, never
    // over the code card, whatever the list's scroll position.
    table()->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalToSuperview();
        make.bottom().equalTo(invite->snp().top()).offset(-20);
    });
}

void InviteViewController::request()
{
    API::inviterData().apiRequest<InviterModel>(
        [weak = weakOf(this)](const APIModel<InviterModel>& answer, std::int64_t code, const std::string&) {
            auto self = weak.lock();
            const InviterModel* record = answer.asRecord();
            // The screen may be gone when the answer comes, and a successful code can still come
            // without a record; in each case nothing is touched.
            if (self && Common::isSuccess(code) && record) {
                self->setModel(*record);
            }
        },
        true);
}

// Stores a copy first, so the record outlives the answer it came from, then passes the stored
// optional on; the cards and the button thus work from the same record.
void InviteViewController::setModel(const InviterModel& model)
{
    model_ = model;
    historyView_->setModel(model_);
    codeView_->setModel(model_);
}
