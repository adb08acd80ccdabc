#pragma once
// The base of every table cell of the app: no selection highlight, a dispose bag that lives as
// long as the cell (reuse ends nothing), and setupViews(), run once per cell from its creation
// after selectionStyle is none (a cell that wants a highlight sets one there). Cells are built
// in code only; a table makes them from the class registered under cellID().
//
//     class BillCell : public BaseTableViewCell {
//     public:
//         CGFloat rowHeight() const override { return 72; }   // class-level: no state
//     protected:
//         void setupViews() override;                          // base first, then subviews
//     };
//
// The sizes are read on the class: rowHeight<BillCell>() (cell/ClassLevel.hpp).
#include "platform/rx/DisposeBag.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"

#include <string>

class BaseTableViewCell : public UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;

    rx::DisposeBag disposeBag;

    // The reuse identifier of the cell's own class (the subclass's, asked through the base).
    std::string cellID() const;

    // Class-level: answer from the class alone.
    virtual CGFloat rowHeight() const { return 44; }
    // rowHeight() of the same class unless overridden.
    virtual CGFloat estimatedRowHeight() const { return rowHeight(); }

protected:
    void initialize() override;
    // Builds the cell's subviews, once. Overriders call the base first.
    virtual void setupViews() {}
};
