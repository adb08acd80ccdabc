#pragma once
// The identity form: a signed-in user's names, country, phone with its SMS code, birthday,
// document type and number, and the document photos the type and the region's rules ask for.
// Made without arguments and pushed; it starts empty on every visit and reads no earlier
// submission.
//
// Loading: the indicator on the view while the regions, the document types and, once the
// regions have answered, the default region's page rules load side by side. The default region
// is the first whose code is the user's regionCode, else the first of the list; it writes the
// record's region, country and bare dialling code ("44"). No user record, an empty or refused
// list: no default and no page rules. The eight rows are built, and the table reloads, only
// after the last of the loads has answered (the indicator stays until then). A failed load is
// told once then, however many of its requests failed (Common::refusalText of the first).
//
// Every change of the record (one field at a time, setField) enables "Submit" exactly while
// dataModel().canSubmit() and isPhotosCompleted() hold, and rebuilds the rows from the record
// without reloading the table, so a field being typed in keeps its focus. The phone row shows
// the stored dialling code with exactly one "+".
//
// Row taps: the birthday opens the date sheet from 1910-01-01 to today minus the adult age (the
// rules', 18 without), on the stored date or the latest one; the starting date and every turn
// are written as "yyyy-MM-dd" and only that row is redrawn. The document-type and country
// sheets list what loaded, then "Cancel". A document type writes idType and idTypeKey and
// rebuilds the photo footer. A country writes country and region; when its code differs from
// the region held before, or no rules have arrived yet (the same country picked again retries
// them), the region's rules are asked for (indicator on the view): an answer replaces the rules
// (footer, photo list and birthday limit follow), a failure leaves them and is told once. Only
// the latest request for rules may write them. The dialling code stays.
//
// Photos: a footer (a heading and the slots) exists once rules have arrived: front always, back
// unless the document is "PASSPORT", address proof and selfie as the rules say. The slots live
// as long as the screen, so a hidden slot keeps its photo. Each rebuild of the footer and each
// upload writes `photos`: the shown slots' addresses in that order, joined by ",", an empty
// slot an empty entry.
//
// "Submit" ends editing, which reports a focused field's text: when the record then fails its
// tests (a name cleared while typing) nothing is sent and the button follows them. Otherwise it
// shows the indicator, disables itself and sends the record. A success pushes the result page,
// takes the form off its stack and reloads the user and the identity status (the reload also
// when the form is gone by then). 612 shows the "Tips" popup on the screen on display; any other
// failure is told once on the form (Common::refusalText). A failure leaves the record as it was
// and the button follows its tests again.
#include "app/account/kyc/model/KycCellModel.hpp"
#include "app/account/kyc/model/KycDataModel.hpp"
#include "app/account/kyc/model/KycDocumentTypeModel.hpp"
#include "app/account/kyc/model/KycPageInfoModel.hpp"
#include "app/base/table/BaseTableViewController.hpp"
#include "app/common/model/RegionModel.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DispatchGroup;
class KycPhotoView;
class TitleView;
class UIButton;
class UIImage;

class KycViewController : public BaseTableViewController {
public:
    const KycDataModel& dataModel() const { return dataModel_; }
    const std::optional<KycPageInfoModel>& pageInfo() const { return pageInfo_; }
    const std::vector<KycDocumentTypeModel>& idTypes() const { return idTypes_; }
    const std::vector<RegionModel>& countries() const { return countries_; }

    // Every shown slot holds an uploaded photo.
    bool isPhotosCompleted() const;
    // The position of the first row of that type in datas, or -1.
    int indexFor(KycCellType type) const;

    void viewDidLoad() override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

protected:
    void setupTableHeaderViews() override;

private:
    void setupViews();
    void request();
    // The rules of dataModel().region; `group`, when given, is left once the answer is in.
    void requestPageInfo(const DispatchGroup* group);
    void regionsArrived(const std::vector<RegionModel>& regions);
    void loadFailed(std::int64_t code, const std::string& msg);
    void handleDatas();
    void handleFooter();
    void handlePhotos();
    void submit();
    void submitRequest();

    // Writes one field of the record, then the button and the rows follow it.
    void setField(std::string KycDataModel::*field, std::string value);
    void setPageInfo(std::optional<KycPageInfoModel> pageInfo);
    void updateButton();
    // The row of that type shows `content` from now on (the rows are shared with the cells).
    void setRowContent(KycCellType type, const std::string& content);
    std::shared_ptr<KycCellModel> row(std::size_t index) const;

    void showBirthdayPicker(const IndexPath& indexPath);
    void showIdTypeSheet(const std::string& title, const IndexPath& indexPath);
    void showCountrySheet(const std::string& title, const IndexPath& indexPath);

    bool showsBack() const;
    bool asksAddress() const;
    bool asksSelfie() const;
    const std::shared_ptr<TitleView>& footerTitle();
    const std::shared_ptr<KycPhotoView>& front();
    const std::shared_ptr<KycPhotoView>& back();
    const std::shared_ptr<KycPhotoView>& address();
    const std::shared_ptr<KycPhotoView>& selfie();
    const std::shared_ptr<KycPhotoView>& slot(std::shared_ptr<KycPhotoView>& member, std::string (*title)(),
                                              std::shared_ptr<UIImage> (*image)());

    std::shared_ptr<TitleView> titleView_;
    KycDataModel dataModel_;
    std::optional<KycPageInfoModel> pageInfo_;
    std::shared_ptr<UIButton> continueButton_;
    std::vector<KycDocumentTypeModel> idTypes_;
    std::vector<RegionModel> countries_;
    std::shared_ptr<TitleView> footerTitle_;
    std::shared_ptr<KycPhotoView> front_;
    std::shared_ptr<KycPhotoView> back_;
    std::shared_ptr<KycPhotoView> address_;
    std::shared_ptr<KycPhotoView> selfie_;
    // Counts the requests for rules: only the latest one's answer writes them.
    std::uint64_t pageInfoRequests_ = 0;
    bool submitting_ = false;
    // What the first load tells when it ends (its first failure).
    std::optional<std::string> loadFailure_;
    // The first load has ended: from then on every change of the record rebuilds the rows.
    bool loaded_ = false;
};
