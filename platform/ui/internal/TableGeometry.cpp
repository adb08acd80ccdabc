/*
 * Turns the heights of a table's parts into absolute vertical positions and answers which parts
 * overlap a band. rebuild() stores the heights and place() adds them up from top to bottom;
 * setMeasuredHeight() replaces one row's height and runs place() again from that row's section.
 * The lookups only read these stored positions, so a change to a height must be followed by
 * place(). The band queries search the tops by halves, which relies on heights never being
 * negative.
 */
#include "platform/ui/internal/TableGeometry.hpp"

#include <algorithm>

void TableGeometry::rebuild(CGFloat tableHeaderHeight, const std::vector<SectionSpec>& sections, CGFloat rowHeight,
                            bool measured, CGFloat headerTopPadding, CGFloat tableFooterHeight)
{
    // Negative heights are raised to 0 here and below, so that the tops never decrease from one
    // part to the next.
    tableHeaderHeight_ = std::max<CGFloat>(0, tableHeaderHeight);
    tableFooterHeight_ = std::max<CGFloat>(0, tableFooterHeight);
    sections_.clear();
    sections_.reserve(sections.size());
    for (const SectionSpec& spec : sections) {
        Section section;
        section.headerHeight = std::max<CGFloat>(0, spec.headerHeight);
        section.footerHeight = std::max<CGFloat>(0, spec.footerHeight);
        // The padding belongs to the header: a section without one gets no padding either.
        section.padding = section.headerHeight > 0 ? std::max<CGFloat>(0, headerTopPadding) : 0;
        std::size_t rows = static_cast<std::size_t>(std::max(0, spec.rows));
        section.heights.assign(rows, std::max<CGFloat>(0, rowHeight));
        section.measured.assign(rows, measured);
        sections_.push_back(std::move(section));
    }
    place(0);
}

// Continues from the end of the section before, which must already be placed, and leaves earlier
// sections untouched. With a table header of 10, a padding of 5, a section header of 20, two rows
// of 40 and a footer of 15, the section starts at 10, its rows at 35 and 75, its footer at 115 and
// the next section at 130.
void TableGeometry::place(std::size_t fromSection)
{
    CGFloat y = fromSection == 0 ? tableHeaderHeight_
                                 : sections_[fromSection - 1].footerTop + sections_[fromSection - 1].footerHeight;
    for (std::size_t s = fromSection; s < sections_.size(); ++s) {
        Section& section = sections_[s];
        section.top = y;
        y += section.padding + section.headerHeight;
        section.rowTops.resize(section.heights.size());
        for (std::size_t r = 0; r < section.heights.size(); ++r) {
            section.rowTops[r] = y;
            y += section.heights[r];
        }
        section.footerTop = y;
        y += section.footerHeight;
    }
    tableFooterTop_ = y;
}

int TableGeometry::numberOfRows(int section) const
{
    // An unknown section has no rows, which lets contains() turn down a bad section before
    // anything is indexed with it.
    if (section < 0 || section >= numberOfSections()) {
        return 0;
    }
    return static_cast<int>(sections_[static_cast<std::size_t>(section)].heights.size());
}

bool TableGeometry::contains(const IndexPath& path) const
{
    return path.row >= 0 && path.row < numberOfRows(path.section);
}

CGFloat TableGeometry::rowTop(const IndexPath& path) const
{
    // An unknown path gives 0, which a real row can also have as its top; contains() tells the two
    // apart.
    return contains(path) ? sections_[path.section].rowTops[path.row] : 0;
}

CGFloat TableGeometry::rowHeight(const IndexPath& path) const
{
    return contains(path) ? sections_[path.section].heights[path.row] : 0;
}

bool TableGeometry::isMeasured(const IndexPath& path) const
{
    return contains(path) && sections_[path.section].measured[path.row];
}

bool TableGeometry::setMeasuredHeight(const IndexPath& path, CGFloat height)
{
    if (!contains(path)) {
        return false;
    }
    Section& section = sections_[path.section];
    // Marked before the heights are compared, so a row whose estimate was already right counts as
    // measured although the method returns false.
    section.measured[path.row] = true;
    height = std::max<CGFloat>(0, height);
    if (section.heights[path.row] == height) {
        return false;
    }
    section.heights[path.row] = height;
    // Rows above this one in the section get the same tops again; sections before it are not
    // visited.
    place(static_cast<std::size_t>(path.section));
    return true;
}

CGFloat TableGeometry::headerTop(int section) const
{
    // Unlike the row lookups, the section lookups throw std::out_of_range for a bad section. A
    // negative number becomes a huge index in the cast and is caught as well.
    const Section& s = sections_.at(static_cast<std::size_t>(section));
    return s.top + s.padding;
}

CGFloat TableGeometry::headerHeight(int section) const
{
    return sections_.at(static_cast<std::size_t>(section)).headerHeight;
}

CGFloat TableGeometry::footerTop(int section) const
{
    return sections_.at(static_cast<std::size_t>(section)).footerTop;
}

CGFloat TableGeometry::footerHeight(int section) const
{
    return sections_.at(static_cast<std::size_t>(section)).footerHeight;
}

CGFloat TableGeometry::sectionTop(int section) const
{
    return sections_.at(static_cast<std::size_t>(section)).top;
}

CGFloat TableGeometry::sectionBottom(int section) const
{
    const Section& s = sections_.at(static_cast<std::size_t>(section));
    return s.footerTop + s.footerHeight;
}

std::vector<IndexPath> TableGeometry::rowsBetween(CGFloat top, CGFloat bottom) const
{
    std::vector<IndexPath> rows;
    for (int s : sectionsBetween(top, bottom)) {
        const Section& section = sections_[static_cast<std::size_t>(s)];
        // The first row that ends below `top`, then on while rows start above `bottom`.
        auto first = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), top);
        // upper_bound finds the first row starting after `top`, so the row before it may still
        // reach into the band. With rows at 0, 40 and 80 and a `top` of 50 it finds 80, and the
        // loop starts at the row at 40.
        std::size_t r = first == section.rowTops.begin() ? 0 : static_cast<std::size_t>(first - section.rowTops.begin()) - 1;
        for (; r < section.rowTops.size() && section.rowTops[r] < bottom; ++r) {
            // A row that ends exactly at `top` is outside the band, and a row without height is
            // never reported.
            if (section.rowTops[r] + section.heights[r] > top && section.heights[r] > 0) {
                rows.push_back({s, static_cast<int>(r)});
            }
        }
    }
    return rows;
}

std::vector<int> TableGeometry::sectionsBetween(CGFloat top, CGFloat bottom) const
{
    std::vector<int> found;
    auto first = std::upper_bound(sections_.begin(), sections_.end(), top,
                                  [](CGFloat y, const Section& section) { return y < section.top; });
    // Steps back one section for the same reason as with rows: the last one starting at or before
    // `top` may extend past it.
    std::size_t s = first == sections_.begin() ? 0 : static_cast<std::size_t>(first - sections_.begin()) - 1;
    for (; s < sections_.size() && sections_[s].top < bottom; ++s) {
        // A section without height that lies strictly inside the band is reported, unlike such a
        // row: one at 100 is found in the band from 50 to 150.
        if (sections_[s].footerTop + sections_[s].footerHeight > top) {
            found.push_back(static_cast<int>(s));
        }
    }
    return found;
}
