/*
 * Shows fixed sections whose rows each carry their own action, so a tap is dispatched by the row's
 * data and not by its position. handleDatas builds the sections, the table callbacks read them
 * back through datas(), and didSelectRowAt runs the tapped row's block, which leads to faceCheck
 * or requestAllCredit. Both of these answer through a callback that holds the screen weakly.
 */
#include "app/profile/developer/TestViewController.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/base/model/BaseSectionModel.hpp"
#include "app/base/model/CellModelTable.hpp"
#include "app/base/table/CommonSeparatorStyle.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/card/security/CommonVerification.hpp"
#include "app/extensions/CommonLog.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/profile/setting/SettingCell.hpp"
#include "app/resources/R.hpp"

void TestViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
    handleDatas();
}

void TestViewController::setupViews()
{
    setTitle(RS::setting());
    commonSeparatorStyle(*table());
    table()->setRowHeight(rowHeight<SettingCell>());
    registerAll(*table(), {AnyClass::of<SettingCell>()});
    // The bottom inset adds up to 132 plus the safe area: with a safe area of 34 it is 166, so the
    // last row can be scrolled that far above the bottom edge.
    table()->setContentInset({16, 0, 16 + bottomSafeAreaHeight() + 26 + 16 + 58 + 16, 0});
}

void TestViewController::handleDatas()
{
    // The blocks are stored in rows that this screen owns, so they are bound weakly; a strong
    // binding would be a cycle that keeps the screen alive.
    setDatas({
        BaseSectionModel{.title = "TOOL",
                         .datas = {BaseCellModel{.title = "Face ID",
                                                 .content = "Face ID Login",
                                                 .selectBlock = bindWeak(this, &TestViewController::faceCheck)}}},
        BaseSectionModel{.title = "API",
                         .datas = {BaseCellModel{.title = "平台支持的信用卡列表",
                                                 .selectBlock = bindWeak(this, &TestViewController::requestAllCredit)}}},
    });
}

int TestViewController::numberOfSections(UITableView&)
{
    return static_cast<int>(datas().size());
}

int TestViewController::numberOfRowsInSection(UITableView&, int section)
{
    // The index is not checked here: it relies on the table asking only for sections below
    // numberOfSections, which is the size of the same datas().
    return sectionRowCount(datas()[static_cast<std::size_t>(section)]);
}

std::shared_ptr<UITableViewCell> TestViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<SettingCell>(tableView.dequeueReusableCell(cellID<SettingCell>(), indexPath));
    const AnyCellModel* row = sectionRow(datas(), indexPath);
    // A null row is tested before as is called on it, and a null model reaches the cell as
    // nullopt.
    const auto* model = row ? row->as<BaseCellModel>() : nullptr;
    cell->setModel(model ? std::optional(*model) : std::nullopt);
    return cell;
}

std::optional<std::string> TestViewController::titleForHeaderInSection(UITableView&, int section)
{
    return sectionTitle(datas()[static_cast<std::size_t>(section)]);
}

CGFloat TestViewController::heightForHeaderInSection(UITableView&, int)
{
    return 30;
}

// The table's standard header, which shows titleForHeaderInSection.
std::shared_ptr<UIView> TestViewController::viewForHeaderInSection(UITableView&, int)
{
    return nullptr;
}

void TestViewController::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    runSelectBlock(sectionRow(datas(), indexPath));
}

void TestViewController::faceCheck()
{
    Common::authenticateWithFaceID([weak = weakOf(this)](bool success, const std::optional<NSError>& error) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        if (success) {
            showToast(self->view(), "success");
        } else if (error) {
            showToast(self->view(), error->localizedDescription());
        }
    });
}

void TestViewController::requestAllCredit()
{
    showLoading(view());
    API::cardCreditList().apiRequest<CardModel>(
        [weak = weakOf(this)](const APIModel<CardModel>& model, std::int64_t code, const std::string&) {
            // The screen is needed only to take the indicator down, and that happens before the
            // code is looked at, so a failed request clears it too.
            if (auto self = weak.lock()) {
                hideLoading(self->view());
            }
            // The list is tested as well as the code, because the loop dereferences it. An empty
            // list passes and logs an empty array.
            if (Common::isSuccess(code) && model.asList()) {
                Json::Array cards;
                for (const auto& card : *model.asList()) {
                    cards.push_back(toJSON(card));
                }
                Common::LOG(LogLevel::info, Json(cards));
            }
        });
}
