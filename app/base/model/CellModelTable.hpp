#pragma once
// How a list reads settings-style rows. A sectioned list keeps BaseSectionModel values in its
// datas (a list screen's std::any entries); a flat one keeps the rows themselves.
//
//     int numberOfRowsInSection(UITableView&, int section) override
//     { return sectionRowCount(datas()[section]); }
//     auto cell = dequeueRowCell(tableView, row->cellId(), indexPath);   // lists of mixed kinds
//     void didSelectRowAt(UITableView&, const IndexPath& path) override
//     { runSelectBlock(sectionRow(datas(), path)); }
#include "app/base/model/BaseSectionModel.hpp"

#include <any>
#include <memory>
#include <string>
#include <vector>

class UITableView;
class UITableViewCell;
struct IndexPath;

// The entry as a section; nullptr when it is not one.
const BaseSectionModel* sectionModel(const std::any& entry);
// Rows of a section entry; 0 for an entry that is not a section.
int sectionRowCount(const std::any& entry);
// A section entry's title (its header text); "" for an entry that is not a section.
std::string sectionTitle(const std::any& entry);
// The row at the index path of a sectioned list; nullptr when out of range or not a section.
const AnyCellModel* sectionRow(const std::vector<std::any>& sections, const IndexPath& indexPath);

// Runs the row's selectBlock when it has one (text, image and choice rows); nothing otherwise.
void runSelectBlock(const AnyCellModel* row);

// The cell for a row of a list of mixed kinds, dequeued by the row's cellId. An id that names no
// class registered on the table gives a blank BaseTableViewCell and one error log line per id;
// the list goes on.
std::shared_ptr<UITableViewCell> dequeueRowCell(UITableView& tableView, const std::string& cellId,
                                                const IndexPath& indexPath);
