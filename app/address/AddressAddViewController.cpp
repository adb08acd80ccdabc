/*
 * Runs the address form: it loads the regions and, when editing, the saved address, shows one
 * record as rows, and sends it. The record model_ is the single source: text rows, the phone row,
 * the switch and the country sheet all write it through changeModel(), which ends in setModel(),
 * and that refreshes the button, the rows and the line naming a missing value. Rows are disposable
 * copies rebuilt from the record, so reloading the table is a separate step that the loading and
 * country paths take themselves. The views must exist before the first write, because setModel()
 * uses the button and the label.
 */
#include "app/address/AddressAddViewController.hpp"

#include "app/account/UserManager.hpp"
#include "app/account/kyc/view/KycCell.hpp"
#include "app/account/kyc/view/KycPhoneCell.hpp"
#include "app/account/kyc/view/KycSwitchCell.hpp"
#include "app/account/kyc/view/KycUnableEditCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/model/CellModelTable.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controls/UISwitch.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"

#include <algorithm>

namespace {

// Used for the button's constraint and again in the table's bottom inset, so a change here keeps
// the two in step.
constexpr CGFloat kButtonHeight = 56;
// The line naming the first missing value, above the button.
constexpr CGFloat kRequiredLineHeight = 16;
// Used three times: between the line and the button, between the line and the strip's top edge,
// and in the table's inset.
constexpr CGFloat kRequiredLineGap = 8;

// A dialling code with exactly one leading "+".
std::string withOnePlus(const std::string& code)
{
    // "44" becomes "+44", while "+44" is returned as it is.
    return code.starts_with("+") ? code : "+" + code;
}

} // namespace

void AddressAddViewController::viewDidLoad()
{
    // The order matters: the answers to the request write the record, and that needs the button
    // and the label made by setupViews().
    BaseTableViewController::viewDidLoad();
    setupViews();
    requestRegionList();
}

void AddressAddViewController::setupViews()
{
    // addressId is read here for the title and the button's caption, and again when the regions
    // arrive and on submit, so it has to be set before the view loads and left alone afterwards.
    setTitle(addressId ? RS::address_Update_Title() : RS::address_Add_Title());
    table()->setRowHeight(rowHeight<KycCell>());
    // Each class whose cellID a row carries in handleDataSource() must be listed here, since cells
    // are dequeued by that id.
    registerAll(*table(), {AnyClass::of<KycCell>(), AnyClass::of<KycUnableEditCell>(), AnyClass::of<KycPhoneCell>(),
                           AnyClass::of<KycSwitchCell>()});

    // The line naming a missing value lies on a strip of the page's background that reaches from
    // above it to the bottom, behind the button, over the rows that scroll under it: the line never
    // lies on a field's text. The strip takes no touches, so a row under it still takes a tap.
    std::shared_ptr<UIView> strip = chain<UIView>().bgColor(Color::background()).asChildOf(*view());
    strip->setUserInteractionEnabled(false);
    continueButton_ = colorBackgroundButton(addressId ? RS::btn_Confirm() : RS::btn_Submit(),
                                            {.action = bindWeak(this, &AddressAddViewController::submit)})
                          .asChildOf(*view());
    continueButton_->setEnabled(false);
    continueButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.left().equalToSuperview().offset(24);
        make.height().equalTo(kButtonHeight);
        make.bottom().equalToSuperview().offset(-(bottomSafeAreaHeight() + 16));
    });
    requiredLabel_ = chain<UILabel>()
                         .font(UIFontExt::roboto(12))
                         .textColor(Color::subText())
                         .txtAlignment(NSTextAlignment::center)
                         .asChildOf(*strip);
    requiredLabel_->setHidden(true);
    requiredLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(continueButton_);
        make.height().equalTo(kRequiredLineHeight);
        make.bottom().equalTo(continueButton_->snp().top()).offset(-kRequiredLineGap);
    });
    // The line is placed from the button and the strip takes its top from the line, so moving the
    // button moves all three. The strip's height comes to the bottom safe area + 16 + 56 + 8 + 16
    // + 8, which is the safe area + 104.
    strip->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().bottom().equalToSuperview();
        make.top().equalTo(requiredLabel_->snp().top()).offset(-kRequiredLineGap);
    });
    // The bottom inset is the safe area + 32 + 56 + 16 + 8 = the safe area + 112, 8 more than the
    // strip's height, which leaves a small gap under the last row.
    table()->setContentInset(
        {0, 0, bottomSafeAreaHeight() + 32 + kButtonHeight + kRequiredLineHeight + kRequiredLineGap, 0});
}

// The one place that assigns model_. The assignment comes first because both calls after it read
// the record.
void AddressAddViewController::setModel(AddressDetailModel model)
{
    model_ = std::move(model);
    updateButton();
    handleDataSource();
}

// Edits a copy and hands it over whole, so the button and the rows are refreshed once, after the
// change is complete. The change runs before this returns, which is why callers may capture their
// locals by reference.
void AddressAddViewController::changeModel(const std::function<void(AddressDetailModel&)>& change)
{
    AddressDetailModel model = model_;
    change(model);
    setModel(std::move(model));
}

void AddressAddViewController::updateButton()
{
    // Edits stay possible while a request is running; the flag keeps such an edit from turning the
    // button on again.
    continueButton_->setEnabled(!submitting_ && model_.canSubmit());
}

void AddressAddViewController::updateRequiredLine()
{
    const auto missing = model_.firstMissing();
    // A type without a row gives index -1, and row(-1) gives null, so that case ends like a
    // complete record: empty text and a hidden line.
    const auto shown = missing ? row(indexFor(*missing)) : nullptr;
    requiredLabel_->setText(shown ? RS::address_Required(shown->title) : "");
    requiredLabel_->setHidden(!shown);
}

std::function<void(const std::string&)> AddressAddViewController::storing(AddressCellType type,
                                                                        std::string AddressDetailModel::*field)
{
    // The pointer to member lets one closure serve all eight text rows. It holds the type and the
    // field rather than a row object, because rows are replaced on every write.
    return [weak = weakOf(this), type, field](const std::string& text) {
        if (auto self = weak.lock()) {
            self->changeModel([&](AddressDetailModel& model) { model.*field = text; });
            // Must follow changeModel(), which has just put new row objects into datas; a write
            // made before it would land in a row that is thrown away.
            self->setContent(type, text);
        }
    };
}

void AddressAddViewController::handleDataSource()
{
    using Type = AddressCellType;
    // For the rows whose changes come another way: the country from the sheet, the phone from
    // mobileBlock and the default flag from switchValueChangedBlock.
    const auto nothing = [](const std::string&) {};
    const auto text = [&](Type type, std::string title, std::string AddressDetailModel::*field) {
        return std::make_shared<AddressCellModel>(AddressCellModelOptions{.title = title,
                                                                          .placeholder = title,
                                                                          .content = model_.*field,
                                                                          .cellId = cellID<KycCell>(),
                                                                          .block = storing(type, field),
                                                                          .cellType = type});
    };
    // The elements are std::any, which gives a value back only for its exact type, so every entry
    // has to be a std::shared_ptr<AddressCellModel>, the type row() asks for.
    std::vector<std::any> rows = {
        text(Type::firstname, RS::address_First_Name(), &AddressDetailModel::firstName),
        text(Type::lastname, RS::address_Last_Name(), &AddressDetailModel::lastName),
        std::make_shared<AddressCellModel>(AddressCellModelOptions{.title = RS::kyc_Country(),
                                                                   .content = model_.country ? model_.country->desc : "",
                                                                   .cellId = cellID<KycUnableEditCell>(),
                                                                   .block = nothing,
                                                                   .cellType = Type::country}),
        text(Type::province, RS::address_Province(), &AddressDetailModel::province),
        text(Type::city, RS::address_City(), &AddressDetailModel::city),
        text(Type::street, RS::address_Street(), &AddressDetailModel::street),
        text(Type::address, RS::address_Detail(), &AddressDetailModel::detailedAddress),
        text(Type::postCode, RS::address_Post_Code(), &AddressDetailModel::postCode),
        std::make_shared<AddressCellModel>(AddressCellModelOptions{.title = RS::phone_Number(),
                                                                   .content = model_.u_phone,
                                                                   .cellId = cellID<KycPhoneCell>(),
                                                                   .block = nothing,
                                                                   .cellType = Type::phone,
                                                                   .keyboardType = UIKeyboardType::phonePad}),
        text(Type::email, RS::email(), &AddressDetailModel::email),
        std::make_shared<AddressCellModel>(AddressCellModelOptions{.title = RS::address_Default_Set(),
                                                                   .placeholder = RS::address_Default_Set(),
                                                                   .cellId = cellID<KycSwitchCell>(),
                                                                   .block = nothing,
                                                                   .cellType = Type::default_}),
    };
    setDatas(std::move(rows));
    updateRequiredLine(); // the rows name the missing value
}

// Searches by type instead of relying on a fixed position, so the rows can be reordered in
// handleDataSource() without touching the callers.
int AddressAddViewController::indexFor(AddressCellType type) const
{
    for (std::size_t index = 0; index < datas().size(); ++index) {
        if (const auto found = row(static_cast<int>(index)); found && found->cellType == type) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

std::shared_ptr<AddressCellModel> AddressAddViewController::row(int index) const
{
    // The sign is tested before the cast: -1 from indexFor() would otherwise turn into a huge
    // unsigned index.
    const auto* found = index >= 0 ? data<std::shared_ptr<AddressCellModel>>(static_cast<std::size_t>(index)) : nullptr;
    return found ? *found : nullptr;
}

void AddressAddViewController::setContent(AddressCellType type, const std::string& content)
{
    if (auto found = row(indexFor(type))) {
        found->content = content;
    }
}

std::shared_ptr<UITableViewCell> AddressAddViewController::cellForRowAt(UITableView& tableView,
                                                                        const IndexPath& indexPath)
{
    const auto model = row(indexPath.row);
    if (!model) {
        return BaseTableViewController::cellForRowAt(tableView, indexPath);
    }
    auto cell = dequeueRowCell(tableView, model->cellId, indexPath);
    auto formCell = std::dynamic_pointer_cast<KycCell>(cell);
    if (!formCell) {
        return cell;
    }
    formCell->setAddressModel(model);
    // The phone and switch closures are set on every draw, because a dequeued cell may have served
    // before and must report to this form.
    if (auto phoneCell = std::dynamic_pointer_cast<KycPhoneCell>(formCell); phoneCell && model->cellType == AddressCellType::phone) {
        phoneCell->setRegion(withOnePlus(model_.u_phoneCode));
        phoneCell->mobileBlock = [weak = weakOf(this)](const std::string& region, const std::string& phone) {
            if (auto self = weak.lock()) {
                // Region "+44" and number "123" are stored through setMobile("+44-123"). The row
                // then gets the bare number, since the region is drawn separately.
                self->changeModel([&](AddressDetailModel& address) { address.setMobile(region + "-" + phone); });
                self->setContent(AddressCellType::phone, phone);
            }
        };
        phoneCell->field()->setRightView(nullptr);
    }
    if (auto switchCell = std::dynamic_pointer_cast<KycSwitchCell>(formCell);
        switchCell && model->cellType == AddressCellType::default_) {
        // The state comes from the record, because this row's model carries no value for it. That
        // is also why the closure below writes no row content.
        switchCell->aSwitch()->setOn(model_.default_);
        switchCell->switchValueChangedBlock = [weak = weakOf(this)](bool on) {
            if (auto self = weak.lock()) {
                self->changeModel([on](AddressDetailModel& address) { address.default_ = on; });
            }
        };
    }
    return formCell;
}

void AddressAddViewController::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    // Taps on the other rows end here. With an empty region list the sheet offers only Cancel.
    const auto model = row(indexPath.row);
    if (!model || model->cellType != AddressCellType::country) {
        return;
    }
    auto sheet = make<UIAlertController>(model->title, std::nullopt, UIAlertControllerStyle::actionSheet);
    for (const RegionModel& region : countries_) {
        // The region and the index path are captured by value, as the choice is made long after
        // this loop has ended.
        sheet->addAction(make<UIAlertAction>(
            region.desc, UIAlertActionStyle::default_, [weak = weakOf(this), region, indexPath](UIAlertAction& action) {
                auto self = weak.lock();
                if (!self) {
                    return;
                }
                self->changeModel([&](AddressDetailModel& address) { address.country = region; });
                self->setContent(AddressCellType::country, action.title().value_or(""));
                // changeModel() does not redraw anything in the table, so the new country needs
                // this reload. The index path still fits because the rows are always rebuilt in
                // the same order.
                self->table()->reloadRows({indexPath}, UITableViewRowAnimation::none);
            }));
    }
    sheet->addAction(make<UIAlertAction>(RS::btn_Cancel(), UIAlertActionStyle::cancel));
    present(sheet, true);
}

void AddressAddViewController::requestRegionList()
{
    showLoading(view());
    API::kycRegionList().apiRequest<RegionModel>(
        [weak = weakOf(this)](const APIModel<RegionModel>& model, std::int64_t code, const std::string& msg) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            const auto* regions = model.asList();
            // A success code without a list counts as a failure too.
            if (!Common::isSuccess(code) || !regions) {
                hideLoading(self->view());
                showToast(self->view(), Common::refusalText(code, msg));
                return;
            }
            // Stored before the two modes part, since the country sheet needs the list in both.
            self->countries_ = *regions;
            if (self->addressId) {
                self->requestAddress(*self->addressId); // the indicator stays until the address answers
                return;
            }
            self->handleDefault();
            hideLoading(self->view());
            // Not redundant: handleDefault() returns without writing when there is no user or no
            // region, and the rows would then never be built.
            self->handleDataSource();
            self->table()->reloadData();
        });
}

void AddressAddViewController::handleDefault()
{
    const auto& user = UserManager::manager().user();
    if (!user || countries_.empty()) {
        return;
    }
    auto found = std::find_if(countries_.begin(), countries_.end(),
                              [&](const RegionModel& region) { return region.code == user->regionCode; });
    // The user's region if the list has it, otherwise the first entry; the check for an empty list
    // above makes front() valid.
    const RegionModel region = found != countries_.end() ? *found : countries_.front();
    changeModel([&](AddressDetailModel& address) { address.country = region; });
    // A phoneCode of "44" is passed as "44-", a dialling code with no number yet. This second
    // change starts from the record that already holds the country.
    changeModel([&](AddressDetailModel& address) { address.setMobile(region.phoneCode + "-"); });
}

void AddressAddViewController::requestAddress(std::int64_t id)
{
    API::addressDetail(id).apiRequest<AddressDetailModel>(
        [weak = weakOf(this)](const APIModel<AddressDetailModel>& model, std::int64_t code, const std::string& msg) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // Ends the indicator that requestRegionList() started, before the outcome is looked
            // at, so that both outcomes clear it.
            hideLoading(self->view());
            const auto* address = model.asRecord();
            if (!Common::isSuccess(code) || !address) {
                showToast(self->view(), Common::refusalText(code, msg));
                return;
            }
            AddressDetailModel saved = *address;
            saved.id = self->addressId.value_or(0);
            // setModel() rebuilds the rows but leaves the table as it was, so the reload has to
            // come after it.
            self->setModel(std::move(saved));
            self->table()->reloadData();
        });
}

void AddressAddViewController::submit()
{
    if (submitting_) {
        return;
    }
    // Set before updateButton(), which reads it to switch the button off; the check above stops a
    // second call while an answer is pending.
    submitting_ = true;
    updateButton();
    showLoading(view());
    // Fixed at the moment of sending, so the success message matches the request that was made.
    const bool editing = addressId.has_value();
    (editing ? API::addressUpdate(model_) : API::addressAdd(model_))
        .apiRequest<CommonResponse>(
            [weak = weakOf(this), editing](const APIModel<CommonResponse>&, std::int64_t code, const std::string& msg) {
                auto self = weak.lock();
                if (!self) {
                    return;
                }
                hideLoading(self->view());
                // Cleared before updateButton() in the failure branch, which would otherwise leave
                // the button off for good. The success branch does not turn the button on again,
                // as the form is leaving.
                self->submitting_ = false;
                if (!Common::isSuccess(code)) {
                    self->updateButton();
                    showToast(self->view(), Common::refusalText(code, msg));
                    return;
                }
                // On the window: the form is gone a moment later.
                Common::showToast(editing ? RS::address_Update_Success() : RS::address_Add_Success());
                pop(*self);
            });
}
