/*
 * Runs a card-product page under its own navigation row, with the header built during loading and
 * refilled by each pick. The page stores no current product: the card face holds it, and both the
 * apply and the progress action read it back from there. Whatever changes the product must
 * therefore go through the card face, or the buttons would act on a different product from the one
 * displayed. The drop-down menu is created on first use and then kept.
 */
#include "app/card/apply/ApplyViewController.hpp"

#include "app/card/apply/CommonCheckProgress.hpp"
#include "app/card/view/CardView.hpp"
#include "app/card/apply/EquityView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/menu/MenuView.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"

void ApplyViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad(); // builds the header through setupTableHeaderViews()
    // Comes after the base load, which has already built the header and filled it with the first
    // product.
    setupViews();
}

void ApplyViewController::setupViews()
{
    setupProductPage(*this);
}

void ApplyViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    auto& header = *tableHeaderView;
    header.setBackgroundColor(UIColor::black());
    // Goes in before the navigation row and the sheet, so that the picture lies behind them.
    backgroudImageView_ = addProductBackground(header);
    // Stays empty for an empty list; the background, the face and the benefits below each accept
    // that, so no separate branch is needed.
    const std::optional<CardTypeModel> first = cardTypes.empty() ? std::nullopt : std::optional(cardTypes.front());
    showProductBackground(backgroudImageView_, first);

    std::shared_ptr<UIButton> back = chain<UIButton>().normalImage(RI::icon_back_alpha()).asChildOf(header);
    // The button is held by the page's own view tree, so the closure keeps only a weak reference;
    // a strong one would keep the page alive after it is popped.
    addAction(*back, [weak = weakOf(this)](UIButton&) {
        if (auto self = weak.lock()) {
            pop(*self, true);
        }
    });
    std::shared_ptr<UILabel> title =
        chain<UILabel>().text(RS::apply()).textColor(UIColor::white()).font(UIFontExt::roboto(16)).asChildOf(header);
    std::shared_ptr<UIButton> more = chain<UIButton>().normalImage(RI::icon_more()).asChildOf(header);
    more->setHidden(true);
    addAction(*more, [weak = weakOf(this)](UIButton&) {
        if (auto self = weak.lock()) {
            self->moreAction();
        }
    });
    // This button sets the height of the whole row: it ends at statusBarHeight() + 44, and the
    // title and the right-hand button are centred on it.
    back->snp().makeConstraints([](ConstraintMaker& make) {
        make.size().equalTo(CGSize{44, 44});
        make.left().equalToSuperview().offset(24);
        make.top().equalToSuperview().offset(statusBarHeight());
    });
    title->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.centerY().equalTo(back);
    });
    more->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{24, 24});
        make.right().equalToSuperview().offset(-24);
        make.centerY().equalTo(back);
    });

    // The back button is passed as the top row because its bottom edge is the row's lowest. The
    // card face therefore starts at statusBarHeight() + 68 (44 + 24). The picker receives a copy
    // of cardTypes, so a later change to the vector does not reach it.
    parts_ = addProductSheet(header, *back,
                             {.applyTitle = RS::apply_Immediately(),
                              .apply = bindWeak(this, &ApplyViewController::apply),
                              .checkProgress = bindWeak(this, &ApplyViewController::checkProgress),
                              .cards = cardTypes,
                              .cardSelectBlock = [weak = weakOf(this)](const CardTypeModel& cardType) {
                                  if (auto self = weak.lock()) {
                                      self->showProduct(cardType);
                                  }
                              }});
    // Possible only now, as the face and the benefits are created by addProductSheet(). This also
    // sets the product that apply() and checkProgress() will find before any pick.
    parts_.cardView->setCardType(first);
    parts_.equity->setCardType(first);
}

void ApplyViewController::viewDidLayoutSubviews()
{
    BaseTableViewController::viewDidLayoutSubviews();
    placeProgressArrow(parts_);
}

// Changes the face, the benefits and the picture together, so that they never describe different
// products. Setting the face is also what switches the product for the buttons.
void ApplyViewController::showProduct(const CardTypeModel& cardType)
{
    parts_.cardView->setCardType(cardType);
    parts_.equity->setCardType(cardType);
    showProductBackground(backgroudImageView_, cardType);
}

void ApplyViewController::apply()
{
    // An empty face means no product was given, and the tap then does nothing.
    if (const auto& shown = parts_.cardView->cardType()) {
        opener_.open(*this, *shown);
    }
}

void ApplyViewController::checkProgress()
{
    if (const auto& shown = parts_.cardView->cardType()) {
        Common::checkProgress(std::nullopt, shown->type);
    }
}

const std::shared_ptr<MenuView>& ApplyViewController::menu()
{
    if (!menu_) {
        menu_ = make<MenuView>(std::vector<MenuModel>{{RI::icon_apply_progress(), RS::progess_Query(), [] {}},
                                                      {RI::icon_apply_gifts(), RS::recommended_Gifts(), [] {}},
                                                      {RI::icon_apply_qa(), RS::qA(), [] {}}});
        // Keeps the list's own size and moves only its origin: the right edge ends 10 before the
        // screen's, the top at the lower edge of the back button. A list 150 wide on a screen 375
        // wide starts at x = 215. Done once, with the screen width and status bar height of that
        // moment.
        const CGRect list = menu_->table()->frame();
        menu_->table()->setFrame({screenWidth() - list.size.width - 10, statusBarHeight() + 44, list.size.width,
                                  list.size.height});
    }
    return menu_;
}

void ApplyViewController::moreAction()
{
    menu()->showMenu();
}
