/*
 * Reads sections and rows out of type-erased list entries, runs a row's tap closure and finds a
 * cell for it. The section readers all go through sectionModel(), so an entry of another type
 * reads as empty instead of failing. The returned pointers look into the caller's list and hold
 * only until that list changes.
 */
#include "app/base/model/CellModelTable.hpp"

#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/extensions/CommonLog.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <mutex>
#include <set>

const BaseSectionModel* sectionModel(const std::any& entry)
{
    // The pointer form of any_cast gives nullptr on a type mismatch, where the reference form
    // would throw.
    return std::any_cast<BaseSectionModel>(&entry);
}

int sectionRowCount(const std::any& entry)
{
    const auto* section = sectionModel(entry);
    return section ? static_cast<int>(section->datas.size()) : 0;
}

std::string sectionTitle(const std::any& entry)
{
    const auto* section = sectionModel(entry);
    return section ? section->title : std::string();
}

const AnyCellModel* sectionRow(const std::vector<std::any>& sections, const IndexPath& indexPath)
{
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= sections.size())
        return nullptr;
    const auto* section = sectionModel(sections[static_cast<std::size_t>(indexPath.section)]);
    if (!section || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= section->datas.size())
        return nullptr;
    return &section->datas[static_cast<std::size_t>(indexPath.row)];
}

void runSelectBlock(const AnyCellModel* row)
{
    if (!row)
        return;
    // This copy shares the closure and keeps it alive while it runs, even if the block replaces
    // the list and destroys its own row. A switch row matches no branch and leaves it empty.
    SharedBlock<void()> block;
    if (const auto* text = row->as<BaseCellModel>())
        block = text->selectBlock;
    else if (const auto* image = row->as<BaseCellImageModel>())
        block = image->selectBlock;
    else if (const auto* choice = row->as<BaseCellImageSelectModel>())
        block = choice->selectBlock;
    if (block)
        block();
}

namespace {

// Whether this is the first time the id is reported (once per id for the whole run).
bool firstReport(const std::string& cellId)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::lock_guard lock(mutex);
    // insert() reports true in .second only when the id was not yet in the set, so check and
    // record are one step under the lock.
    return reported.insert(cellId).second;
}

} // namespace

std::shared_ptr<UITableViewCell> dequeueRowCell(UITableView& tableView, const std::string& cellId,
                                                const IndexPath& indexPath)
{
    if (tableView.isCellRegistered(cellId))
        return tableView.dequeueReusableCell(cellId, indexPath);
    if (firstReport(cellId))
        Common::LOG(LogLevel::error, "no cell registered for the row's cellId", cellId);
    const auto blankId = cellID<BaseTableViewCell>();
    if (tableView.isCellRegistered(blankId))
        return tableView.dequeueReusableCell(blankId, indexPath);
    // The blank class is not registered on this table either, so the cell is made directly instead
    // of dequeued.
    return make<BaseTableViewCell>(UITableViewCellStyle::default_, blankId);
}
