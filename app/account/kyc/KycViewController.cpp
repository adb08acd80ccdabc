/*
 * Runs an identity form as a table of rows over one record, dataModel_. Server answers, cells,
 * pickers and photo slots write that record through setField(), which re-evaluates the submit
 * button and, once the first load has ended, rebuilds the rows. The region's rules and the chosen
 * document type decide which photo slots the footer shows, and each footer rebuild rewrites the
 * photo list. Submitting checks the record again, sends it, and either replaces the form with a
 * result page or hands control back. Callbacks hold the screen weakly, since an answer may outlive
 * it.
 */
#include "app/account/kyc/KycViewController.hpp"

#include "app/account/UserManager.hpp"
#include "app/account/kyc/view/KycCell.hpp"
#include "app/account/kyc/view/KycPhoneCell.hpp"
#include "app/account/kyc/view/KycPhotoView.hpp"
#include "app/account/kyc/view/KycUnableEditCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/model/CellModelTable.hpp"
#include "app/card/model/CommonStatus.hpp"
#include "app/extensions/CommonAlert.hpp"
#include "app/extensions/CommonUtilities.hpp"
#include "app/extensions/DateFields.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/StringAttributed.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/login/view/TitleView.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/CommonResponse.hpp"
#include "app/network/CommonResponseCode.hpp"
#include "app/popup/AlertActionPopupView.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/ResultViewController.hpp"
#include "platform/foundation/DispatchGroup.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Compared with the document type's key, not its displayed name; a match drops the back photo.
constexpr char kPassport[] = "PASSPORT";
// The stored birthday is both written and parsed with this format, so the two uses must change
// together.
constexpr char kDateFormat[] = "yyyy-MM-dd";
// Stands in for the rules' age limit while pageInfo_ is empty.
constexpr std::int64_t kDefaultAdultAge = 18;

// The dialling code with exactly one leading "+".
std::string stylized(const std::string& phoneCode)
{
    // "44" becomes "+44", "+44" stays as it is, and an empty code gives a lone "+".
    return !phoneCode.empty() && phoneCode.front() == '+' ? phoneCode : "+" + phoneCode;
}

} // namespace

void KycViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
    request();
}

void KycViewController::setupViews()
{
    table()->setRowHeight(rowHeight<KycCell>());
    // Each cellId used in handleDatas() must belong to a class registered here, or its row cannot
    // be dequeued.
    registerAll(*table(), {AnyClass::of<KycCell>(), AnyClass::of<KycUnableEditCell>(), AnyClass::of<KycPhoneCell>()});
    continueButton_ = setupBottomButton(RS::btn_Submit(), bindWeak(this, &KycViewController::submit));
    // The record starts empty, so the button waits for updateButton() to find it complete.
    continueButton_->setEnabled(false);
}

void KycViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    titleView_ = make<TitleView>(RS::kyc_Title(), RS::kyc_Subtitle());
    tableHeaderView->addSubview(titleView_);
    // Pinning both top and bottom lets the title's fixed size determine the header's height: 34
    // above it, 24 below.
    titleView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview();
        make.top().equalToSuperview().offset(34);
        make.bottom().equalToSuperview().offset(-24);
        make.size().equalTo(titleView_->frame().size);
    });
}

// The regions (then the default region's rules) and the document types side by side; the rows
// come once all have answered.
void KycViewController::request()
{
    showLoading(view());
    DispatchGroup group;
    // This enter covers the regions and the rules that may follow them: whichever path ends the
    // chain leaves the group once. The document types have an enter of their own, so the group
    // empties only after both chains are done.
    group.enter();
    loadFailure_.reset();
    API::kycRegionList().apiRequest<RegionModel>(
        [weak = weakOf(this), group](const APIModel<RegionModel>& model, std::int64_t code, const std::string& msg) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            const auto* regions = model.asList();
            if (!Common::isSuccess(code) || !regions) {
                self->loadFailed(code, msg);
                group.leave();
                return;
            }
            self->regionsArrived(*regions);
            // The region is still empty when there is no user, no region in the list, or a region
            // without a code. There are then no rules to ask for, so the group is left here;
            // otherwise the duty to leave passes to requestPageInfo().
            if (self->dataModel_.region.empty()) {
                group.leave();
            } else {
                self->requestPageInfo(&group);
            }
        });
    group.enter();
    API::documentType().apiRequest<KycDocumentTypeModel>(
        [weak = weakOf(this), group](const APIModel<KycDocumentTypeModel>& model, std::int64_t code,
                                     const std::string& msg) {
            if (auto self = weak.lock()) {
                if (Common::isSuccess(code) && model.asList()) {
                    self->idTypes_ = *model.asList();
                } else {
                    self->loadFailed(code, msg);
                }
            }
            // Left even when the screen is gone, so the count stays balanced on this chain.
            group.leave();
        });
    group.notify(DispatchQueue::main(), [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            hideLoading(self->view());
            // Set only now, so the setField() calls made while loading did not build rows. From
            // here on handleDatas() follows every change, and this first call needs the explicit
            // reload to put the rows on display.
            self->loaded_ = true;
            self->handleDatas();
            self->table()->reloadData();
            // The exchange empties loadFailure_ as it hands the text over, so the same failure
            // cannot be told twice.
            showToast(self->view(), std::exchange(self->loadFailure_, std::nullopt));
        }
    });
}

// The first load tells one failure, however many of its requests failed.
void KycViewController::loadFailed(std::int64_t code, const std::string& msg)
{
    if (!loadFailure_) {
        loadFailure_ = Common::refusalText(code, msg);
    }
}

void KycViewController::regionsArrived(const std::vector<RegionModel>& regions)
{
    // Kept before the early return, so the country sheet can list the regions even when no default
    // is chosen.
    countries_ = regions;
    const auto& user = UserManager::manager().user();
    if (!user || regions.empty()) {
        return;
    }
    // With codes A and B in the list, a user of B gets B, while a user of C gets A, the first
    // entry. The list is known to be non-empty here, which makes front() valid.
    auto chosen = std::find_if(regions.begin(), regions.end(),
                               [&](const RegionModel& region) { return region.code == user->regionCode; });
    const RegionModel& region = chosen != regions.end() ? *chosen : regions.front();
    setField(&KycDataModel::region, region.code);
    setField(&KycDataModel::country, region.desc);
    setField(&KycDataModel::phoneCode, region.phoneCode);
}

// Inside the first load, the load's indicator stays until the last of its answers.
void KycViewController::requestPageInfo(const DispatchGroup* group)
{
    if (!group) {
        showLoading(view());
    }
    // Numbers the requests so that answers arriving out of order do no harm. If region A is
    // request 1 and region B request 2, a late answer to 1 finds the counter at 2 and leaves the
    // rules of B alone.
    const std::uint64_t number = ++pageInfoRequests_;
    // The pointer is only good during this call, because it points into the caller's callback. The
    // copy stays with the answer's callback and is what gets left.
    std::optional<DispatchGroup> held;
    if (group) {
        held = *group;
    }
    API::kycPageInfo(dataModel_.region)
        .apiRequest<KycPageInfoModel>([weak = weakOf(this), held, number](const APIModel<KycPageInfoModel>& model,
                                                                          std::int64_t code, const std::string& msg) {
            if (auto self = weak.lock()) {
                // Mirrors the showLoading() above: a request inside the first load did not show
                // the indicator, so it must not hide it. An outdated answer still hides, as its
                // own request showed one.
                if (!held) {
                    hideLoading(self->view());
                }
                const bool latest = number == self->pageInfoRequests_;
                if (Common::isSuccess(code) && model.asRecord()) {
                    if (latest) {
                        self->setPageInfo(*model.asRecord());
                    }
                } else if (held) {
                    self->loadFailed(code, msg);
                } else if (latest) {
                    showToast(self->view(), Common::refusalText(code, msg));
                }
            }
            // Outside the check on self, so the group is left whether or not the screen still
            // exists, and only after the rules are in place.
            if (held) {
                held->leave();
            }
        });
}

void KycViewController::setPageInfo(std::optional<KycPageInfoModel> pageInfo)
{
    pageInfo_ = std::move(pageInfo);
    // Rebuilding the footer also rewrites the photo list and, through setField(), the button, so
    // new rules take effect on all three in one step.
    if (pageInfo_) {
        handleFooter();
    }
}

// Takes a pointer to the member so that one path serves every text field of the record. The value
// is stored first because both the button's test and the rebuilt rows read it. The table is not
// reloaded here: a caller whose row must be redrawn does that itself.
void KycViewController::setField(std::string KycDataModel::*field, std::string value)
{
    dataModel_.*field = std::move(value);
    updateButton();
    if (loaded_) {
        handleDatas();
    }
}

void KycViewController::updateButton()
{
    // While a submission is under way the button stays disabled whatever the fields report;
    // submitRequest() clears the flag before calling this again. The null test covers calls made
    // before setupViews().
    if (continueButton_ && !submitting_) {
        continueButton_->setEnabled(dataModel_.canSubmit() && isPhotosCompleted());
    }
}

void KycViewController::handleDatas()
{
    // A row that writes what its cell reports into the record.
    const auto writes = [this](std::string KycDataModel::*field, KycCellType type) {
        // Captures the field and the row type rather than the row object. Each setField() replaces
        // the row objects, so a cell still showing an older one keeps working: its text goes to
        // the record and to whichever row now has that type.
        return [weak = weakOf(this), field, type](const std::string& text) {
            if (auto self = weak.lock()) {
                self->setField(field, text);
                self->setRowContent(type, text);
            }
        };
    };
    const CellSettings letters = {{CellModelSettings::isLetterLimit, "1"}};
    // For rows that do not report through the block: country, birthday and document type are
    // written by their pickers, and the phone row by its mobileBlock.
    const auto none = [](const std::string&) {};
    const auto row = [](KycCellModelOptions options) { return std::make_shared<KycCellModel>(std::move(options)); };
    // The order here is the order on screen. Other code finds rows by cellType, not by position,
    // so each type should appear once; indexFor() stops at the first match.
    setDatas({
        row({.title = RS::kyc_First_Name(),
             .placeholder = RS::kyc_Letter_Limit(),
             .content = dataModel_.firstname,
             .cellId = cellID<KycCell>(),
             .settings = letters,
             .block = writes(&KycDataModel::firstname, KycCellType::firstname),
             .cellType = KycCellType::firstname,
             .keyboardType = UIKeyboardType::asciiCapable}),
        row({.title = RS::kyc_Last_Name(),
             .placeholder = RS::kyc_Letter_Limit(),
             .content = dataModel_.lastname,
             .cellId = cellID<KycCell>(),
             .settings = letters,
             .block = writes(&KycDataModel::lastname, KycCellType::lastname),
             .cellType = KycCellType::lastname,
             .keyboardType = UIKeyboardType::asciiCapable}),
        row({.title = RS::kyc_Country(),
             .content = dataModel_.country,
             .cellId = cellID<KycUnableEditCell>(),
             .block = none,
             .cellType = KycCellType::country}),
        row({.title = RS::phone_Number(),
             .content = dataModel_.phone,
             .cellId = cellID<KycPhoneCell>(),
             .block = none,
             .cellType = KycCellType::phone,
             .keyboardType = UIKeyboardType::phonePad}),
        row({.title = RS::kyc_Code(),
             .content = dataModel_.code,
             .cellId = cellID<KycCell>(),
             .block = writes(&KycDataModel::code, KycCellType::code),
             .cellType = KycCellType::code,
             .keyboardType = UIKeyboardType::numberPad}),
        row({.title = RS::kyc_Birthday(),
             .content = dataModel_.birthday,
             .cellId = cellID<KycUnableEditCell>(),
             .block = none,
             .cellType = KycCellType::birthday}),
        row({.title = RS::kyc_ID_Type(),
             .content = dataModel_.idType,
             .cellId = cellID<KycUnableEditCell>(),
             .block = none,
             .cellType = KycCellType::idType}),
        row({.title = RS::kyc_ID_Number(),
             .content = dataModel_.idNumber,
             .cellId = cellID<KycCell>(),
             .block = writes(&KycDataModel::idNumber, KycCellType::idNumber),
             .cellType = KycCellType::idNumber,
             .keyboardType = UIKeyboardType::namePhonePad}),
    });
}

std::shared_ptr<KycCellModel> KycViewController::row(std::size_t index) const
{
    const auto* found = data<std::shared_ptr<KycCellModel>>(index);
    // Null when the table holds no such row, so callers test the result before using it.
    return found ? *found : nullptr;
}

int KycViewController::indexFor(KycCellType type) const
{
    // Once the rows exist, firstname gives 0, country 2 and idNumber 7. Before the first load ends
    // there are no rows and the answer is -1.
    for (std::size_t index = 0; index < datas().size(); ++index) {
        if (auto found = row(index); found && found->cellType == type) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

void KycViewController::setRowContent(KycCellType type, const std::string& content)
{
    const int index = indexFor(type);
    // The -1 is tested before the cast; turned into std::size_t it would become a huge index. With
    // no such row the call does nothing.
    if (auto found = index >= 0 ? row(static_cast<std::size_t>(index)) : nullptr) {
        found->content = content;
    }
}

std::shared_ptr<UITableViewCell> KycViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto model = row(static_cast<std::size_t>(indexPath.row));
    if (!model) {
        return BaseTableViewController::cellForRowAt(tableView, indexPath);
    }
    // The static cast is unchecked, so each cell class named in handleDatas() has to derive from
    // KycCell.
    auto cell = std::static_pointer_cast<KycCell>(dequeueRowCell(tableView, model->cellId, indexPath));
    cell->setModel(model);
    if (auto phone = std::dynamic_pointer_cast<KycPhoneCell>(cell); phone && model->cellType == KycCellType::phone) {
        // The row's content holds only the number, so the dialling code is handed over separately,
        // after the model. A code changed in the record shows here the next time the cell is
        // requested.
        phone->setRegion(stylized(dataModel_.phoneCode));
        // Set each time the row is handed out. One report carries two values, and both go into the
        // record before the row's content is updated.
        phone->mobileBlock = [weak = weakOf(this)](const std::string& region, const std::string& number) {
            if (auto self = weak.lock()) {
                self->setField(&KycDataModel::phoneCode, region);
                self->setField(&KycDataModel::phone, number);
                self->setRowContent(KycCellType::phone, number);
            }
        };
    }
    return cell;
}

void KycViewController::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    auto model = row(static_cast<std::size_t>(indexPath.row));
    if (!model) {
        return;
    }
    // Only rows filled from a picker react to a tap; the others take their text in the cell
    // itself.
    switch (model->cellType) {
    case KycCellType::birthday:
        showBirthdayPicker(indexPath);
        break;
    case KycCellType::idType:
        showIdTypeSheet(model->title, indexPath);
        break;
    case KycCellType::country:
        showCountrySheet(model->title, indexPath);
        break;
    default:
        break;
    }
}

void KycViewController::showBirthdayPicker(const IndexPath& indexPath)
{
    const auto formatter = Common::dateFormatter(kDateFormat);
    const auto earliest = formatter.date("1910-01-01");
    const std::int64_t adultAge = pageInfo_ ? pageInfo_->adultAge : kDefaultAdultAge;
    // The latest birthday that still meets the age limit: with 18, a person turning 18 today is
    // just old enough.
    const auto latest = offset(Date::now(), DateComponentType::year, -static_cast<int>(adultAge));
    // Without a stored birthday the picker opens on the latest permitted day rather than today,
    // which would lie outside the range.
    const auto initial = dataModel_.birthday.empty() ? latest : formatter.date(dataModel_.birthday);
    Common::showDatePicker(RS::kyc_Birthday(), UIDatePickerMode::date, initial, earliest, latest,
                           [weak = weakOf(this), indexPath](Date date) {
                               auto self = weak.lock();
                               if (!self) {
                                   return;
                               }
                               const std::string text = Common::dateFormatter(kDateFormat).string(date);
                               self->setField(&KycDataModel::birthday, text);
                               self->setRowContent(KycCellType::birthday, text);
                               // setField() rebuilt the rows without redrawing, so the picked row
                               // is reloaded here. The index path from the tap still fits, because
                               // every rebuild yields the same rows in the same order.
                               self->table()->reloadRows({indexPath}, UITableViewRowAnimation::none);
                           });
}

void KycViewController::showIdTypeSheet(const std::string& title, const IndexPath& indexPath)
{
    auto sheet = make<UIAlertController>(title, std::nullopt, UIAlertControllerStyle::actionSheet);
    // The action keeps its own copy of the type, so it does not depend on idTypes_ staying
    // unchanged while the sheet is open. With no types loaded the sheet offers only "Cancel".
    for (const auto& idType : idTypes_) {
        sheet->addAction(make<UIAlertAction>(
            idType.name, UIAlertActionStyle::default_, [weak = weakOf(this), idType, indexPath](UIAlertAction&) {
                auto self = weak.lock();
                if (!self) {
                    return;
                }
                self->setField(&KycDataModel::idType, idType.name);
                self->setField(&KycDataModel::idTypeKey, idType.type);
                self->setRowContent(KycCellType::idType, idType.name);
                self->table()->reloadRows({indexPath}, UITableViewRowAnimation::none);
                // Comes after idTypeKey is written, because showsBack() reads it. Going from a
                // passport to another document brings the back slot in, and the photo list gains
                // an entry. If no rules have arrived, the footer is still built, with neither
                // address proof nor selfie.
                self->handleFooter();
            }));
    }
    sheet->addAction(make<UIAlertAction>(RS::btn_Cancel(), UIAlertActionStyle::cancel));
    present(sheet, true);
}

void KycViewController::showCountrySheet(const std::string& title, const IndexPath& indexPath)
{
    auto sheet = make<UIAlertController>(title, std::nullopt, UIAlertControllerStyle::actionSheet);
    for (const auto& region : countries_) {
        sheet->addAction(make<UIAlertAction>(
            region.desc, UIAlertActionStyle::default_,
            [weak = weakOf(this), code = region.code, indexPath](UIAlertAction& action) {
                auto self = weak.lock();
                if (!self) {
                    return;
                }
                // Another region, or the same one while its rules never came: ask for them.
                const bool rulesWanted = code != self->dataModel_.region || !self->pageInfo_;
                const std::string country = action.title().value_or("");
                self->setField(&KycDataModel::country, country);
                self->setField(&KycDataModel::region, code);
                self->setRowContent(KycCellType::country, country);
                self->table()->reloadRows({indexPath}, UITableViewRowAnimation::none);
                // Another region has its own age limit and photos: its rules replace the held ones.
                if (rulesWanted) {
                    // Must follow the write of region, since requestPageInfo() reads the code from
                    // the record. Until the answer comes, the held rules stay in force.
                    self->requestPageInfo(nullptr);
                }
            }));
    }
    sheet->addAction(make<UIAlertAction>(RS::btn_Cancel(), UIAlertActionStyle::cancel));
    present(sheet, true);
}

bool KycViewController::showsBack() const
{
    // Everything but a passport shows the back, including the empty key before a type is chosen.
    return dataModel_.idTypeKey != kPassport;
}

bool KycViewController::asksAddress() const
{
    // Without rules nothing extra is asked for, so neither this slot nor the selfie blocks
    // completion.
    return pageInfo_ && pageInfo_->provideAddrProof;
}

bool KycViewController::asksSelfie() const
{
    return pageInfo_ && pageInfo_->provideSelfieWithID;
}

void KycViewController::handleFooter()
{
    auto footer = make<UIView>();
    footer->setBackgroundColor(Color::background());
    // The slots outlive each footer, so they are detached from the old one first, with the
    // constraints that tied them to former neighbours. All of them are detached, not just those
    // about to be shown, or a slot now hidden would stay in the old arrangement.
    for (const auto& part : std::initializer_list<std::shared_ptr<UIView>>{footerTitle(), front(), back(), address(),
                                                                           selfie()}) {
        part->snp().removeConstraints();
        part->removeFromSuperview();
    }
    footer->addSubview(footerTitle());
    footer->addSubview(front());
    footerTitle()->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(32);
        make.left().right().equalToSuperview();
        make.size().equalTo(footerTitle()->frame().size);
    });
    front()->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(footerTitle()->snp().bottom());
        make.left().equalToSuperview();
        make.size().equalTo(front()->frame().size);
    });
    // The slot most recently placed; each further one hangs below it. A passport with a selfie but
    // no address proof gives front, then selfie, with no gap for the skipped slots.
    std::shared_ptr<KycPhotoView> last = front();
    const auto below = [&](const std::shared_ptr<KycPhotoView>& slot) {
        footer->addSubview(slot);
        slot->snp().makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(last->snp().bottom());
            make.left().equalTo(front()->snp().left());
            make.size().equalTo(slot->frame().size);
        });
        last = slot;
    };
    if (showsBack()) {
        below(back());
    }
    if (asksAddress()) {
        below(address());
    }
    if (asksSelfie()) {
        below(selfie());
    }
    // Closes the vertical chain from the footer's top to its bottom. Without it the fitting size
    // below would have no height to work from.
    last->snp().makeConstraints([&](ConstraintMaker& make) { make.bottom().equalToSuperview(); });
    const auto size = footer->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize);
    // A table view takes its footer's height from the frame, so the measured size is set before
    // the footer is installed.
    footer->setFrame({0, 0, size.width, size.height});
    table()->setTableFooterView(footer);
    // The list follows the slots shown, so what is sent always matches what the form asks for.
    handlePhotos();
}

bool KycViewController::isPhotosCompleted() const
{
    // Reads the members directly, as the accessors would create a missing slot. One not made yet
    // counts as having no photo, so the form is incomplete until a footer exists and the front is
    // uploaded.
    const auto holds = [](const std::shared_ptr<KycPhotoView>& slot) { return slot && !slot->imageUrl().empty(); };
    return holds(front_) && (!showsBack() || holds(back_)) && (!asksAddress() || holds(address_)) &&
           (!asksSelfie() || holds(selfie_));
}

void KycViewController::handlePhotos()
{
    // Every shown slot contributes an entry, even when empty. With front "a", an empty back, no
    // address proof asked and selfie "c", the result is "a,,c". Hidden slots are skipped along
    // with their comma, although they may still hold a photo.
    std::string photos = front()->imageUrl();
    for (const auto& [shown, slot] : {std::pair{showsBack(), back()}, std::pair{asksAddress(), address()},
                                      std::pair{asksSelfie(), selfie()}}) {
        if (shown) {
            photos += ",";
            photos += slot->imageUrl();
        }
    }
    setField(&KycDataModel::photos, std::move(photos));
}

const std::shared_ptr<TitleView>& KycViewController::footerTitle()
{
    if (!footerTitle_) {
        footerTitle_ = make<TitleView>(RS::kyc_Upload_Photos(), RS::kyc_Photos_Tip());
    }
    return footerTitle_;
}

// The slot, made at first use with its caption and template; the slot reports each upload.
const std::shared_ptr<KycPhotoView>& KycViewController::slot(std::shared_ptr<KycPhotoView>& member,
                                                             std::string (*title)(),
                                                             std::shared_ptr<UIImage> (*image)())
{
    if (!member) {
        member = make<KycPhotoView>(title(), image());
        // Bound weakly because the screen owns the slot; a strong reference back would keep both
        // alive forever.
        member->imageUrlChangedBlock = bindWeak(this, &KycViewController::handlePhotos);
    }
    return member;
}

const std::shared_ptr<KycPhotoView>& KycViewController::front()
{
    return slot(front_, &RS::kyc_Front_Side, &RI::icon_kyc_identity_front);
}

const std::shared_ptr<KycPhotoView>& KycViewController::back()
{
    return slot(back_, &RS::kyc_Back_Side, &RI::icon_kyc_identity_back);
}

const std::shared_ptr<KycPhotoView>& KycViewController::address()
{
    return slot(address_, &RS::kyc_Address, &RI::icon_kyc_address);
}

// The selfie's template is the address proof's.
const std::shared_ptr<KycPhotoView>& KycViewController::selfie()
{
    return slot(selfie_, &RS::kyc_Selfie, &RI::icon_kyc_address);
}

void KycViewController::submit()
{
    // Stops a second tap from sending the record again while the first answer is pending.
    if (submitting_) {
        return;
    }
    view()->endEditing(true);
    // Ending the editing reports what a focused field holds (a name cleared there): the rows
    // decide again before anything is sent.
    if (!dataModel_.canSubmit() || !isPhotosCompleted()) {
        updateButton();
        return;
    }
    showLoading(view());
    submitting_ = true;
    // Disabled directly, because updateButton() does nothing once submitting_ is set.
    continueButton_->setEnabled(false);
    submitRequest();
}

void KycViewController::submitRequest()
{
    std::weak_ptr<KycViewController> weak = weakOf(this);
    API::kycSubmit(dataModel_).apiRequest<CommonResponse>(
        [weak](const APIModel<CommonResponse>&, std::int64_t code, const std::string& msg) {
            auto self = weak.lock();
            if (self) {
                hideLoading(self->view());
                // Cleared on success and failure alike, and before the updateButton() at the end,
                // which would otherwise ignore the call.
                self->submitting_ = false;
            }
            if (Common::isSuccess(code)) {
                auto result = make<ResultViewController>();
                result->update(statusImageInResultPage(CommonStatus::success), RS::kyc_Success_Title(),
                               RS::kyc_Success_Subtitle());
                if (self) {
                    // The result page goes on the stack before the form comes off, so going back
                    // from it does not lead to the form.
                    push(*self, result);
                    removeCurrentInStack(*self);
                }
                // Runs even when the form is gone, since the identity status held by the manager
                // is out of date either way.
                UserManager::updateUserInfo();
                return;
            }
            // This popup needs no view of the form, so it appears even if the form has been
            // closed; the toast below needs one and is dropped in that case.
            if (code == rawValue(CommonResponseCode::idCardExist)) {
                make<AlertActionPopupView>(RS::tips(), toATTR(RS::kyc_ID_Binded(), AlertActionPopupView::attributes()),
                                           std::vector<AlertActionModel>{{RS::btn_IKnow(), AlertActionType::sure}})
                    ->showPopup();
            } else if (self) {
                showToast(self->view(), Common::refusalText(code, msg));
            }
            if (self) {
                // The record was not touched by the failure, so a still complete form becomes
                // submittable again at once.
                self->updateButton();
            }
        });
}
