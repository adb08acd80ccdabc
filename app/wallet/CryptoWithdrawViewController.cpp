/*
 * Takes an address, a network and an amount, judges them as they change, and carries one
 * withdrawal from the tap to its result page. The subscriptions in bindInputs keep withdrawAmount_
 * and fieldsFilled_ in step with the fields; updateAmounts and updateWithdrawButton derive the
 * bar, the red note and the button from them, asset and selectNetwork_. step_ guards the sending:
 * editing, verifying, sending, done, with a return to editing when verification is given up or the
 * answer fails. Code that writes a field must also send valueChanged, or the derived state goes
 * stale.
 */
#include "app/wallet/CryptoWithdrawViewController.hpp"

#include "app/base/view/HorizonalTitleValueView.hpp"
#include "app/card/model/CardResponseModel.hpp"
#include "app/card/security/CommonVerification.hpp"
#include "app/extensions/AmountNotes.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonInputFilters.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/CommonTime.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/login/view/TitleView.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/tools/OperationResult.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/TransferConfirmViewController.hpp"
#include "app/wallet/USDTWithdrawSelectNetworkSheet.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/rx/CombineLatest.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "protocol/CryptoAddress.hpp"

namespace {

// Stands in the bar's two lines until a network is in force, and in the amount field's hint when
// the page has no asset.
const char* const kNoAmount = "0.00";
// The fee and receive lines of an amount that cannot be sent: no figure.
const char* const kNoFigure = "--";

// A text that reads as a decimal number, else "0".
std::string decimalOrZero(const std::string& text)
{
    // A readable text is returned as it was typed, so "1.50" stays "1.50", while "." becomes "0".
    return Decimal::fromString(text).isNaN() ? "0" : text;
}

HorizonalTitleValueViewOptions headerLineStyle()
{
    return {.spacing = 10,
            .isGreaterThanOrEqualTo = true,
            .leftFont = UIFontExt::roboto_medium(12),
            .rightFont = UIFontExt::roboto(12),
            .rightAlign = NSTextAlignment::right};
}

// The centre mode keeps the icon at its own size when the view gets a larger frame, as in the
// network field's 48 x 56 tap area; the default mode would stretch it.
std::shared_ptr<UIImageView> arrowImage()
{
    auto arrow = make<UIImageView>(RI::icon_arrow());
    arrow->contentMode = UIViewContentMode::center;
    return arrow;
}

} // namespace

CryptoWithdrawAmounts cryptoWithdrawAmounts(const std::string& amount, const std::string& rate)
{
    const std::string readable = decimalOrZero(amount);
    const std::string fee = operation(readable, CommonOperationType::multiply, rate);
    return {.networkFee = fee, .receiveAmount = operation(readable, CommonOperationType::reduce, fee)};
}

// setupViews comes before bindInputs because the subscriptions write to the bar's labels, the
// button and the note, none of which is checked for null. The fields made in setupTableHeaderViews
// must exist by then as well.
void CryptoWithdrawViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
    requestWithdrawInfo();
    bindInputs();
    addObserver(AssetsManager::reloadedNotification, sharedOf(this), &CryptoWithdrawViewController::assetsReloaded);
}

// Swaps in the cached copy of the asset and judges the typed amount again. With 50 typed, a
// balance that falls from 58.75 to 40 turns both lines to "--", shows the note and disables the
// button without a touch by the user.
void CryptoWithdrawViewController::assetsReloaded()
{
    const auto current = asset ? AssetsManager::cached(asset->assetId) : std::nullopt;
    // An asset that is not in the cache leaves the page with the one it had, rather than with
    // none.
    if (!current) {
        return;
    }
    asset = current;
    // The field's own limit on places has to move together with the rule in amountFits, which
    // reads the same decimalPlaces.
    amount_->amountPlaces = asset->decimalPlaces;
    amount_->textField->setAttributedPlaceholder(NSAttributedString(
        RS::available_Amount(withCurrency(asset->balance)), TextAttributes{.foregroundColor = Color::subText()}));
    updateAmounts();
    updateWithdrawButton();
}

// Without an asset there is no balance to compare with, so the amount passes here. With a balance
// of 58.75 and 2 places, 58.75 fits, 58.76 is too much and 1.234 has too many places.
bool CryptoWithdrawViewController::amountFits() const
{
    return !asset || (!isGreatThan(withdrawAmount_, asset->balance) && Common::fitsPlaces(withdrawAmount_, asset->decimalPlaces));
}

// The minimum itself is allowed: with a minimum of 10, 9.99 is below and 10 is not. Zero is tested
// on its own because a minimum of 0 would otherwise let it through.
bool CryptoWithdrawViewController::belowMinimum() const
{
    if (!selectNetwork_ || withdrawAmount_.empty()) {
        return false; // nothing to judge yet
    }
    return !isGreatThan(withdrawAmount_, "0") ||
           isLessThan(withdrawAmount_, decimalOrZero(selectNetwork_->minWithdrawAmount));
}

// An empty amount is not below the minimum, so this alone does not mean that there is something to
// send. updateWithdrawButton therefore also asks fieldsFilled_, and withdraw tests for an empty
// text.
bool CryptoWithdrawViewController::amountSendable() const
{
    return amountFits() && !belowMinimum();
}

void CryptoWithdrawViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    changeNavigationBarBackgroundColor(*this, Color::lightBackground1());
}

std::string CryptoWithdrawViewController::currency() const
{
    return asset ? asset->currency : "";
}

std::string CryptoWithdrawViewController::withCurrency(const std::string& value) const
{
    return value + " " + currency();
}

void CryptoWithdrawViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    // The currency is read from asset while the header is built, and assetsReloaded later renews
    // just the amount's hint. An opener therefore has to set asset before the header is made.
    titleView_ = make<TitleView>(RS::withdraw_Crypto(currency()), RS::withdraw_Crypto_Subtitle(currency()));

    auto scan = chain<UIButton>().normalImage(RI::icon_wallet_scan()).action(
        [weak = weakOf(this)](UIControl&) {
            if (auto self = weak.lock()) {
                self->scanAction();
            }
        });
    std::shared_ptr<UIButton>(scan)->setFrame({0, 0, 52, 56});
    address_ = make<CommonTitleFieldView>(RS::address(), RS::select_Address(), scan);

    auto arrow = arrowImage();
    arrow->setFrame({0, 0, 48, 56});
    network_ = make<CommonTitleFieldView>(RS::network(), RS::select_Network(), arrow);
    // A tap on this field opens the sheet. The field's text is written by setSelectNetwork, so it
    // stays equal to the name of the selected network.
    network_->textFieldTappedBlock = bindWeak(this, &CryptoWithdrawViewController::showNetworkSheet);

    auto all = textButton(RS::all(), {.textColor = Color::systemBlue(),
                                      .font = UIFontExt::roboto(14),
                                      .action = bindWeak(this, &CryptoWithdrawViewController::allAction)});
    std::shared_ptr<UIButton> allButton = all;
    // Widens the button by 32 points beyond the width it already has, so its text must be set
    // before this line.
    allButton->setFrame({0, 0, allButton->frame().size.width + 32, 56});
    const std::string available = asset ? withCurrency(asset->balance) : std::string(kNoAmount);
    amount_ = make<CommonTitleFieldView>(RS::amount(), RS::available_Amount(available), allButton, true);
    amount_->textField->keyboardType = UIKeyboardType::numbersAndPunctuation;
    if (asset) {
        amount_->amountPlaces = asset->decimalPlaces;
    }

    amountNote_ = chain<UILabel>().text("").font(UIFontExt::roboto(12)).textColor(Color::systemRed())
                      .txtAlignment(NSTextAlignment::right);
    auto limit = make<HorizonalTitleValueView>(RS::withdraw_Limit(format(CommonTime::hour, 24)),
                                               "8,000,000/8,000,000 USDT", headerLineStyle());
    auto refund = make<HorizonalTitleValueView>(RS::withdraw_Binance_Address(), RS::refund_Fee(), headerLineStyle());
    auto refundArrow = make<UIImageView>(RI::icon_arrow());
    auto tip = chain<UILabel>().text(RS::withdraw_USDT_Tip()).font(UIFontExt::roboto(12)).textColor(Color::subText())
                   .numOfLines(0);
    appendSubviews(*tableHeaderView, {titleView_, address_, network_, amount_, amountNote_, limit, refund, refundArrow, tip});

    // A compact rhythm: on a 375 x 812 phone the whole header, the tip included, stands above the
    // bar on first display in every language, also where its lines run taller (Chinese).
    const CGSize titleSize = titleView_->frame().size;
    titleView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(12);
        make.left().equalToSuperview();
        make.size().equalTo(titleSize);
    });
    address_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(titleView_->snp().bottom()).offset(16);
    });
    network_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(address_->snp().bottom()).offset(16);
    });
    amount_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(network_->snp().bottom()).offset(16);
    });
    // The note shares the line of the amount's title, at its right: it takes no height of its own.
    amountNote_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-24);
        make.centerY().equalTo(amount_->titleLabel);
        make.left().greaterThanOrEqualTo(amount_->titleLabel->snp().right()).offset(12);
    });
    limit->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(amount_->snp().bottom()).offset(16);
    });
    refund->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        // The 44 points leave room for the arrow: it is 12 wide and sits 24 from the edge, so 8
        // points remain between text and arrow.
        make.right().equalToSuperview().offset(-44);
        make.top().equalTo(limit->snp().bottom()).offset(12);
    });
    refundArrow->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{12, 12});
        make.right().equalToSuperview().offset(-24);
        make.centerY().equalTo(refund);
    });
    std::shared_ptr<UILabel>(tip)->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(refund->snp().bottom()).offset(12);
        // The tip's bottom closes the chain of constraints that starts at the title, which lets
        // the header's height follow from its content. A new row must be linked into this chain.
        make.bottom().equalToSuperview().offset(-20);
    });
}

// Lays a bar over the bottom of the page and shortens the table to end at the bar's top. The bar
// is given no height: it follows from the chain inside it, at least 20 + 16 + 10 + 16 + 20 + 56 +
// 16 = 154 points plus the bottom safe area.
void CryptoWithdrawViewController::setupViews()
{
    view()->setBackgroundColor(Color::lightBackground1());
    table()->setBackgroundColor(Color::lightBackground1());
    bottomView_ = chain<UIView>().bgColor(UIColor::white()).huggingMore().asChildOf(*view());
    const std::string none = withCurrency(kNoAmount);
    receiveAmountView_ = make<HorizonalTitleValueView>(
        RS::receive_Amount(), none,
        HorizonalTitleValueViewOptions{.spacing = 10,
                                       .isGreaterThanOrEqualTo = true,
                                       .leftFont = UIFontExt::roboto(12),
                                       .rightFont = UIFontExt::roboto_medium(14),
                                       .rightAlign = NSTextAlignment::right});
    networkFeeView_ = make<HorizonalTitleValueView>(
        RS::network_Fee(), none,
        HorizonalTitleValueViewOptions{.spacing = 10,
                                       .isGreaterThanOrEqualTo = true,
                                       .rightTextColor = Color::subText(),
                                       .leftFont = UIFontExt::roboto(12),
                                       .rightFont = UIFontExt::roboto(12),
                                       .rightAlign = NSTextAlignment::right});
    auto info = make<UIImageView>(RI::icon_wallet_withdraw_info());
    withdrawButton_ = colorBackgroundButton(RS::withdraw(), {.action = bindWeak(this, &CryptoWithdrawViewController::withdraw)});
    // Off from the start, until updateWithdrawButton finds all its conditions met.
    withdrawButton_->setEnabled(false);
    appendSubviews(*bottomView_, {receiveAmountView_, networkFeeView_, info, withdrawButton_});

    bottomView_->snp().makeConstraints([](ConstraintMaker& make) { make.left().right().bottom().equalToSuperview(); });
    // Remade, not added to, because constraints the table already has for its bottom would
    // conflict with ending at the bar.
    table()->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalToSuperview();
        make.bottom().equalTo(bottomView_->snp().top());
    });
    receiveAmountView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(40);
        make.right().equalToSuperview().offset(-40);
        make.top().equalToSuperview().offset(20);
        make.height().greaterThanOrEqualTo(16); // its 14-point value line is a little higher
    });
    networkFeeView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(receiveAmountView_);
        // Ends 20 points before the receive line does, for the info icon: 12 points of icon and a
        // gap of 8.
        make.right().equalToSuperview().offset(-60);
        make.top().equalTo(receiveAmountView_->snp().bottom()).offset(10);
        make.height().equalTo(16);
    });
    info->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{12, 12});
        make.right().equalToSuperview().offset(-40);
        make.centerY().equalTo(networkFeeView_);
    });
    withdrawButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(networkFeeView_->snp().bottom()).offset(20);
        make.height().equalTo(56);
        make.bottom().equalToSuperview().offset(-(16 + bottomSafeAreaHeight()));
    });
}

// The handlers hold the page weakly, since disposeBag belongs to the page and a strong reference
// would keep both alive.
void CryptoWithdrawViewController::bindInputs()
{
    // Emits once the three fields have each given a text, and then on a change of any of them.
    // Only emptiness is judged here; the amount's value is judged by amountSendable.
    rx::combineLatest(rx::text(address_->textField).orEmpty(), rx::text(network_->textField).orEmpty(),
                      rx::text(amount_->textField).orEmpty())
        .subscribe([weak = weakOf(this)](const std::tuple<std::string, std::string, std::string>& texts) {
            if (auto self = weak.lock()) {
                const auto& [address, network, amount] = texts;
                self->fieldsFilled_ = !address.empty() && !network.empty() && !amount.empty();
                self->updateWithdrawButton();
            }
        })
        .disposed(disposeBag);
    rx::text(address_->textField).orEmpty()
        .subscribe([weak = weakOf(this)](const std::string&) {
            if (auto self = weak.lock(); self && self->address_->isRefused()) {
                self->address_->setRefused(false); // another address, judged at the next tap
            }
        })
        .disposed(disposeBag);
    // The amount also feeds the subscription above, which may run while withdrawAmount_ still
    // holds the old text. setWithdrawAmount stores the new one and updates the button again, so
    // the final state is right whichever runs first.
    rx::text(amount_->textField).orEmpty()
        .subscribe([weak = weakOf(this)](const std::string& amount) {
            if (auto self = weak.lock()) {
                self->setWithdrawAmount(amount);
            }
        })
        .disposed(disposeBag);
}

void CryptoWithdrawViewController::updateWithdrawButton()
{
    const bool sendable = amountSendable();
    // Equal values mean that the border disagrees with the verdict: sendable but still red, or not
    // sendable and not yet red. The field is thus written only when the verdict flips, not at each
    // keystroke.
    if (sendable == amount_->isRefused()) {
        amount_->setRefused(!sendable);
    }
    // The step is part of the rule, so a balance reload or an edit during verification or sending
    // cannot switch the button on again.
    withdrawButton_->setEnabled(step_ == Step::editing && fieldsFilled_ && sendable);
    amountNote_->setText(amountNote());
}

// Shows no indicator and no message. After a failure networks_ stays empty, so the network field
// stays empty, its sheet does not open and the button stays off.
void CryptoWithdrawViewController::requestWithdrawInfo()
{
    API::usdtWithdrawInfo().apiRequest<CryptoWithdrawInfoModel>(
        [weak = weakOf(this)](const APIModel<CryptoWithdrawInfoModel>& model, std::int64_t code, const std::string&) {
            auto self = weak.lock();
            if (self && Common::isSuccess(code) && model.asList()) {
                self->setNetworks(*model.asList());
            }
        });
}

// Puts the first network in force at once, replacing an earlier choice; an empty list clears the
// choice and the field.
void CryptoWithdrawViewController::setNetworks(std::vector<CryptoWithdrawInfoModel> networks)
{
    networks_ = std::move(networks);
    setSelectNetwork(networks_.empty() ? std::nullopt : std::optional(networks_.front()));
}

void CryptoWithdrawViewController::setSelectNetwork(std::optional<CryptoWithdrawInfoModel> network)
{
    selectNetwork_ = std::move(network);
    network_->textField->setText(selectNetwork_ ? selectNetwork_->network : "");
    network_->textField->sendActions(UIControlEvents::valueChanged); // a write by code is silent
    updateAmounts();
    updateWithdrawButton(); // another network, another minimum
}

void CryptoWithdrawViewController::setWithdrawAmount(std::string amount)
{
    withdrawAmount_ = std::move(amount);
    updateAmounts();
    updateWithdrawButton();
}

// Needs withdrawAmount_ and selectNetwork_ to be current, so callers set them first. Without a
// network there is no rate, and the lines keep the text they have.
void CryptoWithdrawViewController::updateAmounts()
{
    if (!selectNetwork_) {
        return;
    }
    if (!amountSendable()) {
        networkFeeView_->rightLabel()->setText(kNoFigure);
        receiveAmountView_->rightLabel()->setText(kNoFigure);
        return;
    }
    const auto amounts = cryptoWithdrawAmounts(withdrawAmount_, selectNetwork_->rate);
    networkFeeView_->rightLabel()->setText(withCurrency(amounts.networkFee));
    receiveAmountView_->rightLabel()->setText(withCurrency(amounts.receiveAmount));
}

// A misfit with the balance or the places is named before the minimum, so an amount that breaks
// several rules shows one reason. belowMinimum is true only with a network in force, which makes
// reading selectNetwork_ here valid.
std::string CryptoWithdrawViewController::amountNote() const
{
    if (asset) {
        if (auto misfit = amountMisfitNote(withdrawAmount_, asset->balance, withCurrency(asset->balance),
                                           asset->decimalPlaces)) {
            return *misfit;
        }
    }
    return belowMinimum() ? RS::minimum_Limit(selectNetwork_->minWithdrawAmount) : "";
}

void CryptoWithdrawViewController::showNetworkSheet()
{
    if (networks_.empty()) {
        return;
    }
    view()->endEditing(true); // the keyboard would cover the sheet
    USDTWithdrawSelectNetworkSheet::present<CryptoWithdrawInfoModel>(
        networks_,
        [this](const CryptoWithdrawInfoModel& network) {
            // Networks are matched by name alone, so entries that share a name would be marked
            // together.
            return selectNetwork_ && network.network == selectNetwork_->network;
        },
        [weak = weakOf(this)](const CryptoWithdrawInfoModel& network) {
            if (auto self = weak.lock()) {
                self->setSelectNetwork(network);
            }
        });
}

// Enters the full balance as the amount. With 58.75 held and a rate of 0.01 the fee is 0.5875 and
// 58.1625 arrives. A balance under the network's minimum is refused like a typed one.
void CryptoWithdrawViewController::allAction()
{
    if (!asset) {
        return;
    }
    amount_->textField->setText(asset->balance);
    amount_->textField->sendActions(UIControlEvents::valueChanged); // the rule and the lines follow
}

// The scanned text goes into the field as it is. Its shape is judged in withdraw, and valueChanged
// clears a red border left by an earlier address.
void CryptoWithdrawViewController::scanAction()
{
    openEntry(walletOpeners().scanWithResult, std::function<void(const std::string&)>(
                                                  [weak = weakOf(this)](const std::string& text) {
                                                      if (auto self = weak.lock()) {
                                                          self->address_->textField->setText(text);
                                                          self->address_->textField->sendActions(UIControlEvents::valueChanged);
                                                      }
                                                  }));
}

// Checks run from cheap to costly: step, network, amount, address, and only then verification. The
// step test makes a second tap harmless while a withdrawal is under way or done.
void CryptoWithdrawViewController::withdraw()
{
    view()->endEditing(true);
    if (step_ != Step::editing || !selectNetwork_) {
        return;
    }
    // The texts are copied once and carried through verification to send, so what was checked is
    // what goes out, even if a field changes meanwhile. amountSendable judges withdrawAmount_,
    // which equals the amount read here as long as field writes are announced.
    const std::string address = address_->textField->text().value_or("");
    const std::string network = network_->textField->text().value_or("");
    const std::string amount = amount_->textField->text().value_or("");
    if (amount.empty() || !amountSendable()) {
        return; // Withdraw is off already; for an amount, the field is red and its note says why
    }
    // A network without a known shape gives no value here and skips the check.
    if (const auto shape = addressShapeOf(network); shape && !isCryptoAddress(*shape, address)) {
        address_->setRefused(true);
        showToast(view(), RS::not_Network_Address(network)); // before any code is asked or spent
        return;
    }
    const std::string receive = cryptoWithdrawAmounts(amount, selectNetwork_->rate).receiveAmount;
    // Set before verification starts, so the button is off and a further tap returns early while
    // the user is being asked.
    step_ = Step::verifying;
    updateWithdrawButton();
    // The success handler holds the page strongly, so it is still there to send after
    // verification. The cancel handler holds it weakly, as without a page nothing needs restoring.
    auto self = sharedOf(this);
    Common::userVerification(
        true,
        [self, address, network, receive, amount](const std::string&) {
            // send moves the step on, so a repeated success call does not send twice, and a cancel
            // that comes after success changes nothing.
            if (self->step_ == Step::verifying) {
                self->send(address, network, receive, amount);
            }
        },
        [weak = weakOf(this)] {
            auto page = weak.lock();
            if (page && page->step_ == Step::verifying) {
                page->step_ = Step::editing;
                page->updateWithdrawButton();
            }
        });
}

void CryptoWithdrawViewController::send(const std::string& address, const std::string& network,
                                        const std::string& receive, const std::string& amount)
{
    step_ = Step::sending;
    // The indicator is tied to the view and not to the page, so it can be removed whenever the
    // view still exists, even if the page is gone.
    auto page = view();
    showLoading(page);
    API::usdtWithdraw(address, network, receive, amount)
        .apiRequest<CardResponseModel>([weak = weakOf(this), loadingOn = std::weak_ptr<UIView>(page)](
                                           const APIModel<CardResponseModel>& model, std::int64_t code,
                                           const std::string& msg) {
            if (auto shown = loadingOn.lock()) {
                hideLoading(shown);
            }
            const CardResponseModel* answer = model.asRecord();
            // A success code without a record counts as a failure too, because the result page
            // needs the record's status.
            if (!Common::isSuccess(code) || !answer) {
                if (auto self = weak.lock()) {
                    self->answered(code, msg);
                }
                return;
            }
            // The server has taken the money: the outcome is shown even when the page has gone.
            auto result = make<ResultViewController>();
            updateOperationResult(*result, answer->status, RS::withdraw_Successful());
            // The result page is pushed first and this page is then taken out from beneath it, so
            // going back from the result does not return to a filled form.
            Common::push(result, true);
            if (auto self = weak.lock()) {
                // No way leads back from done, so this page cannot send the same withdrawal again.
                self->step_ = Step::done;
                removeCurrentInStack(*self);
            }
        });
}

void CryptoWithdrawViewController::answered(std::int64_t code, const std::string& msg)
{
    // The step goes first because updateWithdrawButton reads it; in the other order the button
    // would stay off after a failure. The fields are untouched, so the user can try again at once.
    step_ = Step::editing;
    updateWithdrawButton();
    showToast(view(), answerFailureText(code, msg));
}
