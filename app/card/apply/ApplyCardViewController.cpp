/*
 * Runs a card-product page whose content is built once, in the table's header, and afterwards only
 * refilled. Loading builds the header from cardTypes and then makes the first product current; a
 * pick in the picker goes through the same setter, so both paths refresh the same views. The two
 * buttons read the current product at the moment of the tap, not when they were built.
 */
#include "app/card/apply/ApplyCardViewController.hpp"

#include "app/card/apply/CommonCheckProgress.hpp"
#include "app/card/view/CardView.hpp"
#include "app/card/apply/EquityView.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIColorImage.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void ApplyCardViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad(); // builds the header through setupTableHeaderViews()
    setupViews();
    // Has to follow the base load, since the setter writes into views created there. The empty
    // check guards front(), which is undefined on an empty vector.
    setCurrentCardType(cardTypes.empty() ? std::nullopt : std::optional(cardTypes.front()));
}

void ApplyCardViewController::setupViews()
{
    setupProductPage(*this);
}

void ApplyCardViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    auto& header = *tableHeaderView;
    // Added before the other subviews, so it stays behind them.
    backgroundImageView_ = addProductBackground(header);
    auto title = make<UIImageView>(RI::icon_apply_title());
    header.addSubview(title);
    title->snp().makeConstraints([](ConstraintMaker& make) {
        make.size().equalTo(CGSize{64, 24});
        make.left().equalToSuperview().offset(24);
        make.top().equalToSuperview().offset(statusBarHeight() + 10);
    });
    // The title serves as the top row: its bottom lies at statusBarHeight() + 34 (10 + 24), and
    // the face starts 24 lower. The callbacks hold the page weakly because the page itself keeps
    // these views in parts_; a strong capture would form a cycle.
    parts_ = addProductSheet(header, *title,
                             {.applyTitle = RS::apply(),
                              .apply = bindWeak(this, &ApplyCardViewController::apply),
                              .checkProgress = bindWeak(this, &ApplyCardViewController::checkProgress),
                              .cards = cardTypes,
                              .cardSelectBlock = [weak = weakOf(this)](const CardTypeModel& cardType) {
                                  if (auto self = weak.lock()) {
                                      self->setCurrentCardType(cardType);
                                  }
                              }});
}

void ApplyCardViewController::viewDidLayoutSubviews()
{
    BaseTableViewController::viewDidLayoutSubviews();
    placeProgressArrow(parts_);
}

void ApplyCardViewController::setCurrentCardType(const std::optional<CardTypeModel>& cardType)
{
    currentCardType_ = cardType;
    handleCardType();
}

void ApplyCardViewController::handleCardType()
{
    // Without a product the views are left as they are; past this check the optional can be
    // dereferenced.
    if (!currentCardType_) {
        return;
    }
    parts_.cardView->setCardType(currentCardType_);
    parts_.equity->setCardType(currentCardType_);
    showProductBackground(backgroundImageView_, currentCardType_);
    // Set again on each change, so a product without a style gets the theme colour instead of
    // keeping its predecessor's.
    parts_.applyButton->setBackgroundImage(asImage(productButtonColor(currentCardType_->u_styleConfig)),
                                           UIControlState::normal);
}

void ApplyCardViewController::apply()
{
    if (currentCardType_) {
        opener_.open(*this, *currentCardType_);
    }
}

void ApplyCardViewController::checkProgress()
{
    if (currentCardType_) {
        Common::checkProgress(std::nullopt, currentCardType_->type);
    }
}
