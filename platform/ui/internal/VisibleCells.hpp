#pragma once
// The cells a table or collection view shows, by index path, and the cells that left sight in
// the current tiling round. Internal to platform/ui/lists.
//
// One cell shows one path: showing a cell at a second path takes it from the first. A retired
// cell stays among the subviews until detachLeaving(), so that a cell the same round hands out
// again is not taken out and put back.
#include "platform/ui/lists/IndexPath.hpp"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class UIView;

template <class Cell>
class VisibleCells {
public:
    using ByPath = std::map<IndexPath, std::shared_ptr<Cell>>;

    const ByPath& byPath() const { return byPath_; }
    bool contains(const IndexPath& path) const { return byPath_.contains(path); }
    bool contains(const Cell* cell) const { return pathOf_.contains(cell); }

    // The cell shown at `path`, or nullptr.
    std::shared_ptr<Cell> at(const IndexPath& path) const
    {
        auto found = byPath_.find(path);
        return found == byPath_.end() ? nullptr : found->second;
    }

    std::optional<IndexPath> pathOf(const Cell& cell) const
    {
        auto found = pathOf_.find(&cell);
        if (found == pathOf_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    std::vector<IndexPath> paths() const
    {
        std::vector<IndexPath> paths;
        for (const auto& entry : byPath_) {
            paths.push_back(entry.first);
        }
        return paths;
    }

    std::vector<std::shared_ptr<Cell>> cells() const
    {
        std::vector<std::shared_ptr<Cell>> cells;
        for (const auto& entry : byPath_) {
            cells.push_back(entry.second);
        }
        return cells;
    }

    void show(const IndexPath& path, const std::shared_ptr<Cell>& cell)
    {
        if (auto shown = pathOf_.find(cell.get()); shown != pathOf_.end() && shown->second != path) {
            byPath_.erase(shown->second);
        }
        byPath_[path] = cell;
        pathOf_[cell.get()] = path;
    }

    // Takes the cell at `path` out of sight and returns it (nullptr when none is shown there);
    // it leaves the subviews at the next detachLeaving() unless shown again by then.
    std::shared_ptr<Cell> retire(const IndexPath& path)
    {
        auto found = byPath_.find(path);
        if (found == byPath_.end()) {
            return nullptr;
        }
        auto cell = found->second;
        byPath_.erase(found);
        pathOf_.erase(cell.get());
        leaving_.push_back(cell);
        return cell;
    }

    // Removes from `parent` the cells retired since the last call and not shown again.
    void detachLeaving(const UIView* parent)
    {
        auto leaving = std::move(leaving_);
        leaving_.clear();
        for (const auto& cell : leaving) {
            if (!pathOf_.contains(cell.get()) && cell->superview().get() == parent) {
                cell->removeFromSuperview();
            }
        }
    }

private:
    ByPath byPath_;
    std::unordered_map<const Cell*, IndexPath> pathOf_;
    std::vector<std::shared_ptr<Cell>> leaving_;
};
