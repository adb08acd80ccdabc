/*
 * Shows the application form for one card product, prices its issuing fee in the paying asset and
 * sends the application. cardType must be set before the view loads, because the header is built
 * from it then. Choosing an asset goes through setAsset() to request(); the answer passes
 * rateAnswered() and reaches setCurrencyRate(), which shows the form and stores the fee that
 * updateApplyButton() judges. Changing the delivery switch rebuilds the header around form rows
 * that are kept, so typed text survives. apply() checks the input, sends it and on success returns
 * to the root page.
 */
#include "app/card/apply/AddCardViewController.hpp"

#include "app/account/kyc/view/KycPhotoView.hpp"
#include "app/address/AddressListViewController.hpp"
#include "app/card/apply/AddCardView.hpp"
#include "app/card/apply/IssuingFee.hpp"
#include "app/card/funding/DepositAmountSelectAssetView.hpp"
#include "app/card/funding/DepositAmountView.hpp"
#include "app/extensions/AttributedStringExt.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CryptoDepositViewController.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controls/UISwitch.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <algorithm>

namespace {

// Serves both as the typing limit of the number row and as the full length that apply() accepts,
// so the two stay equal.
constexpr std::size_t kCardNumberDigits = 16;

// "<title> (Optional)", the bracketed part in the secondary text colour.
NSAttributedString optionalTitle(const std::string& title)
{
    const std::string bracketed = "(" + RS::optional() + ")";
    auto text = toATTRM(NSAttributedString(title + " " + bracketed, {.font = UIFontExt::roboto_medium(16),
                                                                      .foregroundColor = Color::text()}));
    changeTextColor(text, bracketed, Color::subText());
    return toATTR(text);
}

// A form row on the white panel: text and placeholder fonts as the form writes them.
std::shared_ptr<CommonTitleFieldView> formRow(const std::string& title, const std::string& placeholder,
                                              const UIFont& textFont)
{
    auto row = make<CommonTitleFieldView>(title, "");
    row->setBackgroundColor(Color::background());
    row->textField->setFont(textFont);
    row->textField->setAttributedPlaceholder(
        NSAttributedString(placeholder, {.font = UIFontExt::roboto(12), .foregroundColor = Color::subText()}));
    return row;
}

// Returns a copy of the first match in cache order, or nothing. The parameter is a plain function
// pointer, so a lambda passed here cannot capture anything.
std::optional<AssetBalanceModel> firstAsset(bool (*matches)(const AssetBalanceModel&))
{
    const auto& assets = AssetsManager::manager().assets;
    const auto found = std::find_if(assets.begin(), assets.end(), matches);
    return found == assets.end() ? std::nullopt : std::optional(*found);
}

} // namespace

void AddCardViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad(); // builds the header through setupTableHeaderViews()
    setupViews();
    if (tableHeaderView) {
        tableHeaderView->setHidden(true);
    }
    // Comes last because setAsset() updates the button made in setupViews() and may start the rate
    // request. Without a default asset, nothing is requested and the form stays hidden.
    setAsset(firstAsset([](const AssetBalanceModel& asset) { return asset.defaultAsset; }));
}

void AddCardViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    changeNavigationBarBackgroundColor(*this, Color::lightBackground1());
}

void AddCardViewController::setupViews()
{
    view()->setBackgroundColor(Color::lightBackground1());
    table()->setBackgroundColor(Color::lightBackground1());
    // Lets the last row scroll clear of the floating button. With a safe area of 34 the inset is
    // 16 + 34 + 16 + 56 = 122, while the button's top is 34 + 16 + 56 = 106 above the bottom, so
    // 16 stays free between them.
    table()->setContentInset({0, 0, 16 + bottomSafeAreaHeight() + 16 + 56, 0});
    setTitle(RS::add_Card());
    std::shared_ptr<UIButton> deposit =
        textButton(RS::deposit(), {.textColor = Color::text(),
                                   .font = UIFontExt::roboto(14),
                                   .action = bindWeak(this, &AddCardViewController::openDeposit)});
    navigationItem()->setRightBarButtonItem(make<UIBarButtonItem>(deposit));

    applyButton_ = colorBackgroundButton(RS::apply(), {.action = bindWeak(this, &AddCardViewController::apply)})
                       .asChildOf(*view());
    // Off until updateApplyButton() finds an asset, a fee and enough balance.
    applyButton_->setEnabled(false);
    applyButton_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        // The left margin together with the centring fixes the width: 24 is left free on the right
        // as well.
        make.centerX().equalToSuperview();
        make.bottom().equalToSuperview().offset(-(bottomSafeAreaHeight() + 16));
        make.height().equalTo(56);
    });
}

void AddCardViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    if (!cardType) {
        return;
    }
    auto& header = *tableHeaderView;
    // Once a rate has arrived bodyShown_ stays true, so a header rebuilt by the delivery switch
    // does not disappear again.
    header.setHidden(!bodyShown_);
    auto summary = make<AddCardView>(*cardType);

    auto feePanel = chain<UIView>().bgColor(Color::background());
    feeView_ = make<DepositAmountView>();
    feeView_->addCardStyle();
    if (asset_) {
        feeView_->selectAssetView->setAsset(asset_); // the paying asset, before the box reports picks
    }
    // The page owns the fee box and the box owns this callback, so a strong capture would keep the
    // two alive in a cycle. Being set after setAsset() above, it does not hear of that first
    // assignment.
    feeView_->assetChanged = [weak = weakOf(this)](const AssetBalanceModel& asset) {
        if (auto self = weak.lock()) {
            self->setAsset(asset);
        }
    };
    std::shared_ptr<UIView> feePanelView = feePanel.asChildOf(header);
    feePanelView->addSubview(feeView_);

    std::shared_ptr<UIView> formPanel = chain<UIView>().bgColor(Color::background()).cornerRadius(6);
    formPanel->addSubview(embossedField());
    // Tracks the row that the card number goes under: the embossed name at first, the delivery
    // switch for a physical card, and the address row when delivery is on.
    std::shared_ptr<UIView> lastRow = embossedField();
    const bool physical = cardType->type == "PHYSICAL";
    if (physical) {
        deliveryLabel_ = chain<UILabel>()
                             .text(RS::need_To_Delivery())
                             .font(UIFontExt::roboto_medium(16))
                             .textColor(Color::text())
                             .asChildOf(*formPanel);
        formPanel->addSubview(deliverySwitch());
        lastRow = deliverySwitch();
        if (deliverySwitch()->isOn()) {
            formPanel->addSubview(addressField());
        }
    } else {
        // Drops the label of an earlier build, since this product has no delivery row.
        deliveryLabel_ = nullptr;
    }
    formPanel->addSubview(cardNumberField());
    formPanel->addSubview(cardImageView());

    header.addSubview(summary);
    header.addSubview(feePanelView);
    header.addSubview(formPanel);

    summary->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalToSuperview().offset(36);
        make.height().equalTo(88);
    });
    feePanelView->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(summary);
        // The summary ends at 36 + 88 = 124, so the fee panel starts at 140.
        make.top().equalTo(summary->snp().bottom()).offset(16);
    });
    feeView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalToSuperview().offset(20);
        make.bottom().equalToSuperview().offset(-20);
    });
    formPanel->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(summary);
        make.top().equalTo(feePanelView->snp().bottom()).offset(16);
        // Completes the chain of constraints from the header's top to its bottom, so the header's
        // height can follow from its content.
        make.bottom().equalToSuperview().offset(-20);
    });
    // The form rows outlive a header build and still carry the constraints of the one before, so
    // they are remade; the panels and labels created in this method have none yet and use
    // makeConstraints.
    embossedField()->snp().remakeConstraints([](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalToSuperview().offset(20);
    });
    if (physical) {
        deliverySwitch()->snp().remakeConstraints([&](ConstraintMaker& make) {
            make.right().equalToSuperview().offset(-24);
            make.top().equalTo(embossedField()->snp().bottom()).offset(20);
            make.size().equalTo(CGSize{UISwitch::width, UISwitch::height});
        });
        deliveryLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalToSuperview().offset(24);
            make.centerY().equalTo(deliverySwitch());
        });
        if (deliverySwitch()->isOn()) {
            addressField()->snp().remakeConstraints([&](ConstraintMaker& make) {
                make.left().right().equalToSuperview();
                make.top().equalTo(deliverySwitch()->snp().bottom()).offset(20);
            });
            lastRow = addressField();
        }
    }
    cardNumberField()->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        // With delivery on this is the address row, otherwise the switch or the embossed name, so
        // the number row closes up when the address row is absent.
        make.top().equalTo(lastRow->snp().bottom()).offset(20);
    });
    // Read before the constraints are remade, so the picture box keeps the height it has now.
    const CGFloat pictureHeight = cardImageView()->frame().size.height;
    cardImageView()->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(cardNumberField()->snp().bottom()).offset(2);
        make.height().equalTo(pictureHeight);
        make.bottom().equalToSuperview().offset(-20);
    });
}

const std::shared_ptr<CommonTitleFieldView>& AddCardViewController::embossedField()
{
    // Made on first use and then kept, as are the other rows below. A header rebuild adds the same
    // object again with its text, and apply() can read a row at whatever time it runs.
    if (!embossedField_) {
        embossedField_ = formRow("", RS::kyc_Letter_Limit(), UIFontExt::roboto_medium(18));
        embossedField_->isLetter = true;
        embossedField_->titleLabel->setAttributedText(optionalTitle(RS::embossed_Name()));
    }
    return embossedField_;
}

const std::shared_ptr<CommonTitleFieldView>& AddCardViewController::addressField()
{
    if (!addressField_) {
        addressField_ = formRow(RS::address_Title(), RS::address_Title(), UIFontExt::roboto(12));
        addressField_->textFieldTappedBlock = bindWeak(this, &AddCardViewController::pickAddress);
    }
    return addressField_;
}

const std::shared_ptr<CommonTitleFieldView>& AddCardViewController::cardNumberField()
{
    if (!cardNumberField_) {
        cardNumberField_ = formRow("", RS::card_Number_Hint(), UIFontExt::roboto_medium(18));
        cardNumberField_->maxDigits = kCardNumberDigits;
        cardNumberField_->textField->keyboardType = UIKeyboardType::numberPad;
        cardNumberField_->titleLabel->setAttributedText(optionalTitle(RS::card_Number()));
    }
    return cardNumberField_;
}

const std::shared_ptr<UISwitch>& AddCardViewController::deliverySwitch()
{
    if (!deliverySwitch_) {
        deliverySwitch_ = make<UISwitch>();
        deliverySwitch_->setOnTintColor(Color::systemBlue());
        deliverySwitch_->addTarget(sharedOf(this), &AddCardViewController::onDeliverySwitchChanged,
                                   UIControlEvents::valueChanged);
    }
    return deliverySwitch_;
}

const std::shared_ptr<KycPhotoView>& AddCardViewController::cardImageView()
{
    if (!cardImageView_) {
        // The width matches the form panel, which has margins of 24 on both sides: a 390 wide
        // screen gives 342.
        cardImageView_ = make<KycPhotoView>(RS::upload_Card_Picture(), RI::icon_kyc_identity_back(), screenWidth() - 48);
        cardImageView_->titleLabel->setAttributedText(optionalTitle(RS::upload_Card_Picture()));
    }
    return cardImageView_;
}

// The single entry for a change of paying asset, from viewDidLoad() or the fee box. The new
// generation makes answers to earlier requests stale, and clearing the fee turns the button off
// until the new rate is in, so a fee worked out for one asset cannot be sent with another.
void AddCardViewController::setAsset(const std::optional<AssetBalanceModel>& asset)
{
    asset_ = asset;
    ++assetGeneration_;
    issuingFee_.reset();
    updateApplyButton();
    request();
}

void AddCardViewController::request()
{
    if (!asset_) {
        return;
    }
    // Counts the open requests so that they share one indicator. Two quick picks take the count
    // from 0 to 2 and show it once; the first answer brings it to 1 and the second to 0, which
    // hides it.
    if (ratesInFlight_++ == 0) {
        showLoading(view());
    }
    // The generation is copied at this moment, so the answer can tell which choice of asset it
    // belongs to.
    API::currencyRate("USD", asset_->currency)
        .apiRequest<CurrencyRateModel>([weak = weakOf(this), generation = assetGeneration_](
                                           const APIModel<CurrencyRateModel>& model, std::int64_t code,
                                           const std::string& msg) {
            if (auto self = weak.lock()) {
                const CurrencyRateModel* rate = model.asRecord();
                self->rateAnswered(generation, rate ? std::optional(*rate) : std::nullopt, code, msg);
            }
        });
}

void AddCardViewController::rateAnswered(std::uint64_t assetGeneration, const std::optional<CurrencyRateModel>& rate,
                                         std::int64_t code, const std::string& msg)
{
    // Counted down before the checks below, because stale and failed answers end a request too;
    // returning earlier would leave the indicator up.
    if (--ratesInFlight_ == 0) {
        hideLoading(view());
    }
    // For example, asset A is picked as generation 2 and B as 3 before A's answer comes: 2 differs
    // from 3, so A's rate is dropped and the form waits for B's.
    if (assetGeneration != assetGeneration_) {
        return; // asked for an asset that no longer pays
    }
    if (!Common::isSuccess(code)) {
        showToast(view(), Common::refusalText(code, msg));
        return;
    }
    if (!rate) {
        showToast(view(), msg);
        return;
    }
    currencyRate_ = rate;
    // Stored with the rate so that onDeliverySwitchChanged() can tell whether the rate still
    // belongs to the current asset.
    rateGeneration_ = assetGeneration;
    setCurrencyRate(*rate);
}

void AddCardViewController::setCurrencyRate(const CurrencyRateModel& rate)
{
    // Set before the checks below, so the form appears with the first good rate and later header
    // builds start visible.
    bodyShown_ = true;
    if (tableHeaderView) {
        tableHeaderView->setHidden(false);
    }
    if (!cardType || !asset_) {
        return;
    }
    const std::string fee = issuingFeeInAsset(cardType->feeIssuing, rate.value, asset_->decimalPlaces);
    // Stored before the button is updated, since updateApplyButton() reads it. The same text is
    // shown in the fee box and sent by apply().
    issuingFee_ = fee;
    updateApplyButton();
    if (feeView_) {
        feeView_->update(fee, rate);
    }
}

void AddCardViewController::updateApplyButton()
{
    if (applyButton_) {
        // Needs an asset, a fee and a balance that covers the fee, with no application running.
        // The order matters: asset_ and issuingFee_ are tested before they are dereferenced.
        applyButton_->setEnabled(!applying_ && asset_ && issuingFee_ && isGreatThanOrEqualTo(asset_->balance, *issuingFee_));
    }
}

void AddCardViewController::onDeliverySwitchChanged()
{
    // The rebuild makes a new fee box that has no fee in it yet, so the stored rate fills it again
    // without another request. If the asset changed and its rate is still on the way, the box
    // waits for that answer.
    resetTableHeaderViews();
    if (currencyRate_ && rateGeneration_ == assetGeneration_) {
        setCurrencyRate(*currencyRate_);
    }
}

void AddCardViewController::pickAddress()
{
    view()->endEditing(true);
    auto list = make<AddressListViewController>();
    // The list page keeps this callback, so it holds the form weakly. The whole address is stored
    // because apply() sends its id, while the row shows just the text.
    list->block = [weak = weakOf(this)](const AddressListModel& address) {
        if (auto self = weak.lock()) {
            self->address_ = address;
            self->addressField()->textField->setText(address.detailedAddress);
        }
    };
    Common::push(list, true);
}

void AddCardViewController::apply()
{
    // Repeats the button's conditions except the balance, because the values are dereferenced
    // below and a second tap must not send a second application.
    if (applying_ || !cardType || !asset_ || !issuingFee_) {
        return;
    }
    // An empty number is accepted because the row is optional; otherwise it must have 4 or 16
    // digits. Five digits, for example, bring up the hint and nothing is sent.
    const std::string suffix = cardNumberField()->textField->text().value_or("");
    // The row takes ASCII digits only, so its bytes are its characters.
    if (!suffix.empty() && suffix.size() != 4 && suffix.size() != kCardNumberDigits) {
        Common::showToast(RS::card_Number_Hint());
        return;
    }
    Parameters other;
    // For a product that is not physical the switch was not shown and may be created right here; a
    // new switch is off, so needDelivery is false.
    const bool delivery = deliverySwitch()->isOn();
    other.set("needDelivery", delivery);
    if (delivery) {
        // The checks that can stop the application run before applying_ is set, so returning here
        // leaves the button usable for another try.
        if (!address_) {
            shake(*addressField());
            return;
        }
        other.set("addressId", address_->addressId);
    }
    // The photo is optional too: without an uploaded address the parameter is left out.
    if (!cardImageView()->imageUrl().empty()) {
        other.set("clientCardPhoto", cardImageView()->imageUrl());
    }
    // Set before the request goes out; updateApplyButton() then turns the button off, and
    // applyFailed() is what turns it on again.
    applying_ = true;
    updateApplyButton();
    auto page = view();
    showLoading(page);
    // The view and the navigation stack are captured weakly on their own, so the answer can hide
    // the indicator and return to the root page without going through the form, and none of them
    // is kept alive by the request.
    API::cardApply(cardType->id, asset_->assetId, *issuingFee_, suffix,
                   embossedField()->textField->text().value_or(""), other)
        .apiRequest<NoModel>([weak = weakOf(this), loadingOn = std::weak_ptr<UIView>(page),
                              stack = std::weak_ptr<UINavigationController>(navigationController())](
                                 const APIModel<NoModel>&, std::int64_t code, const std::string& msg) {
            if (auto shown = loadingOn.lock()) {
                hideLoading(shown);
            }
            // A refusal matters only to a form that is still there. Success is handled without it,
            // so the toast and the notification come even if the user has left the page.
            if (!Common::isSuccess(code)) {
                if (auto self = weak.lock()) {
                    self->applyFailed(code, msg);
                }
                return;
            }
            // On the window: the form is gone a moment later.
            Common::showToast(RS::card_Applied());
            if (auto navigation = stack.lock()) {
                navigation->popToRootViewController(true);
            }
            post(NotificationKeys::addCard);
        });
}

void AddCardViewController::applyFailed(std::int64_t code, const std::string& msg)
{
    // Cleared first, because updateApplyButton() keeps the button off while it is set. The asset
    // and fee are untouched, so the user can apply again at once.
    applying_ = false;
    updateApplyButton();
    showToast(view(), Common::refusalText(code, msg));
}

void AddCardViewController::openDeposit()
{
    auto deposit = make<CryptoDepositViewController>();
    // Takes the first crypto asset in the cache, which need not be the one paying the fee; with
    // none there, the deposit page gets an empty asset.
    deposit->asset = firstAsset([](const AssetBalanceModel& asset) { return asset.isCrypto(); });
    Common::push(deposit, true);
}
