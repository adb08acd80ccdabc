#pragma once
// Where everything of a plain table lies in its content, top to bottom: the table header view,
// then per section an optional padding and header, the rows and the footer, then the table
// footer view. Rows keep a height each (an estimate until measured). Internal to UITableView.
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/lists/IndexPath.hpp"

#include <vector>

class TableGeometry {
public:
    struct SectionSpec {
        int rows = 0;
        CGFloat headerHeight = 0;
        CGFloat footerHeight = 0;
    };

    // Every row starts at `rowHeight` and counts as measured when `measured` (fixed heights).
    void rebuild(CGFloat tableHeaderHeight, const std::vector<SectionSpec>& sections, CGFloat rowHeight,
                 bool measured, CGFloat headerTopPadding, CGFloat tableFooterHeight);

    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRows(int section) const;
    bool contains(const IndexPath& path) const;

    CGFloat rowTop(const IndexPath& path) const;
    CGFloat rowHeight(const IndexPath& path) const;
    bool isMeasured(const IndexPath& path) const;
    // Returns true when the height changed (everything below moves).
    bool setMeasuredHeight(const IndexPath& path, CGFloat height);

    CGFloat headerTop(int section) const;
    CGFloat headerHeight(int section) const;
    CGFloat footerTop(int section) const;
    CGFloat footerHeight(int section) const;
    // From the top of the section's header to the end of its footer.
    CGFloat sectionTop(int section) const;
    CGFloat sectionBottom(int section) const;

    CGFloat tableFooterTop() const { return tableFooterTop_; }
    CGFloat contentHeight() const { return tableFooterTop_ + tableFooterHeight_; }

    // The rows and sections that overlap the band [top, bottom).
    std::vector<IndexPath> rowsBetween(CGFloat top, CGFloat bottom) const;
    std::vector<int> sectionsBetween(CGFloat top, CGFloat bottom) const;

private:
    struct Section {
        CGFloat padding = 0;
        CGFloat headerHeight = 0;
        CGFloat footerHeight = 0;
        std::vector<CGFloat> heights;
        std::vector<bool> measured;
        // Computed by place().
        CGFloat top = 0;              // the section's start (its padding)
        std::vector<CGFloat> rowTops; // absolute
        CGFloat footerTop = 0;
    };
    void place(std::size_t fromSection);

    std::vector<Section> sections_;
    CGFloat tableHeaderHeight_ = 0;
    CGFloat tableFooterHeight_ = 0;
    CGFloat tableFooterTop_ = 0;
};
