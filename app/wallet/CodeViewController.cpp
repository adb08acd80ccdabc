/*
 * Shows the receive-code card and a transfer row inside the table's header view, and restyles the
 * navigation bar while the screen is visible. setupTableHeaderViews() builds the content, and
 * setupViews() sets the title, back button and colours. viewWillAppear() and viewWillDisappear()
 * work as a pair: the first saves the bar's title attributes before changing them, and the second
 * puts them back.
 */
#include "app/wallet/CodeViewController.hpp"

#include "app/base/ImageTextView.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/CodeView.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void CodeViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
}

void CodeViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    tableHeaderView->setBackgroundColor(Color::theme());
    codeView_ = make<CodeView>();
    sendView_ = make<UIView>();
    sendView_->setBackgroundColor(Color::background());
    sendView_->layer()->cornerRadius = 6;
    // The opener is read at the tap, so the row follows whatever walletOpeners() holds by then.
    addViewAction(*sendView_, [](UIView&) { openEntry(walletOpeners().transfer); });
    sendIconTextView_ = make<ImageTextView>(RI::icon_code_send(), RS::transfer(), CommonViewPosition::left,
                                            CGSize{42, 42}, Color::text(), UIFontExt::roboto(14), 16);
    sendArrowImageView_ = make<UIImageView>(RI::icon_arrow());
    appendSubviews(*sendView_, {sendIconTextView_, sendArrowImageView_});
    appendSubviews(*tableHeaderView, {codeView_, sendView_});

    // Only the position and width are set here; the card's own content gives its height.
    codeView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalToSuperview().offset(36);
    });
    sendView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(codeView_);
        make.top().equalTo(codeView_->snp().bottom()).offset(16);
        make.height().equalTo(74);
        // Ties the last row to the bottom of the header view, so that the header's height follows
        // from its content. Without it, a change in the card's height would not reach the table
        // header.
        make.bottom().equalToSuperview().offset(-24);
    });
    sendIconTextView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.centerY().equalToSuperview();
    });
    sendArrowImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.size().equalTo(CGSize{16, 16});
        make.right().equalToSuperview().offset(-24);
        make.centerY().equalToSuperview();
    });
}

void CodeViewController::setupViews()
{
    setTitle(RS::receive_Code());
    auto back = make<UIButton>(UIButtonType::custom);
    back->setImage(RI::icon_back_alpha(), UIControlState::normal);
    // The button ends up in this screen's navigation item, so a strong capture would form a cycle
    // and keep the screen alive after it is popped.
    back->setActionHandler(UIControlEvents::touchUpInside, [weak = weakOf(this)](UIControl&) {
        if (auto self = weak.lock()) {
            pop(*self, true);
        }
    });
    // The button is passed explicitly as a UIView pointer, which selects the bar item constructor
    // that takes a custom view.
    navigationItem()->setLeftBarButtonItem(make<UIBarButtonItem>(std::shared_ptr<UIView>(back)));
    view()->setBackgroundColor(Color::theme());
    table()->setBackgroundColor(Color::theme());
}

void CodeViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        // Must come before the change below, or the white title would be saved as the style to
        // restore. Each appearance saves afresh, because another screen may have restyled the bar
        // in between. Outside a navigation controller nothing is saved.
        barTitleAttributes_ = navigation->navigationBar()->standardAppearance().titleTextAttributes;
    }
    changeNavigationBarBackgroundColor(*this, Color::theme());
    changeNavigationBarTextAttributes(*this, {.font = UIFontExt::roboto(16), .foregroundColor = UIColor::white()});
}

void CodeViewController::viewWillDisappear(bool animated)
{
    BaseTableViewController::viewWillDisappear(animated);
    // Empty when no bar was found at appearance, and then there is nothing to put back.
    if (barTitleAttributes_) {
        changeNavigationBarTextAttributes(*this, *barTitleAttributes_);
        // Cleared after use, so that one saved style is restored once and a later disappearance
        // cannot apply a stale one.
        barTitleAttributes_.reset();
    }
}
