#pragma once
// A row of a table. Content goes into contentView() (the cell's subview at index 0, as high as
// the row); subclasses build it in initialize(), after the base's, which is where a cell made
// as init(style:reuseIdentifier:) runs its setup hook:
//
//     class BillCell : public UITableViewCell {
//     protected:
//         void initialize() override { UITableViewCell::initialize(); /* subviews, constraints */ }
//     };
//     table->registerClass(AnyClass::of<BillCell>(), AnyClass::of<BillCell>().name());
//
// A cell made by a table from a registered class is made with make<T>() and no arguments: the
// default constructor takes the default style and the identifier it was registered under. A
// cell made directly names both: make<UITableViewCell>(UITableViewCellStyle::value1, "Id").
//
// Reuse resets nothing: a dequeued cell keeps its texts, flags, subviews and closures;
// prepareForReuse() (empty here) is the hook for a subclass that wants otherwise.
//
// The system styles: default_ shows textLabel() at the left; value1 textLabel() at the left and
// detailTextLabel() right-aligned at the right; subtitle textLabel() above detailTextLabel();
// value2 is laid out as value1. The labels are made at first use and placed by frame in
// layoutSubviews(), 16 points from the sides.
//
// Selection: the table tells the cell with setSelected(selected, animated), which subclasses
// override (the base only records it). A tap anywhere in the cell that no control inside takes
// selects its row.
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/lists/IndexPath.hpp"

#include <memory>
#include <optional>
#include <string>

class UILabel;
class UITableView;

enum class UITableViewCellStyle { default_, value1, value2, subtitle };
enum class UITableViewCellSelectionStyle { none, blue, gray, default_ };

class UITableViewCell : public UIView {
public:
    // As a table makes a registered class: default style, the registered identifier.
    UITableViewCell();
    UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier);
    ~UITableViewCell() override;

    UITableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    // Made at first use, in the content view.
    std::shared_ptr<UILabel> textLabel();
    // nullptr for the default style.
    std::shared_ptr<UILabel> detailTextLabel();

    UITableViewCellSelectionStyle selectionStyle = UITableViewCellSelectionStyle::default_;

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);

    // Called when the table hands the cell out again; nothing by default.
    virtual void prepareForReuse();

    // The table showing the cell (nullptr while it waits for reuse or was never shown).
    std::shared_ptr<UITableView> tableView() const { return table_.lock(); }

    void layoutSubviews() override;

    void touchesBegan(const UITouches& touches, const UIEvent* event) override;
    void touchesMoved(const UITouches& touches, const UIEvent* event) override;
    void touchesEnded(const UITouches& touches, const UIEvent* event) override;
    void touchesCancelled(const UITouches& touches, const UIEvent* event) override;

protected:
    void initialize() override;

private:
    friend class UITableView;
    std::shared_ptr<UILabel> makeLabel(bool detail);
    // The table's line under the row (made when the table first shows one).
    void showSeparator(bool shown, const UIColor& color, const UIEdgeInsets& inset);

    UITableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UILabel> detailTextLabel_;
    std::shared_ptr<UIView> separator_;
    UIEdgeInsets separatorInset_;
    std::weak_ptr<UITableView> table_;
    bool selected_ = false;
    bool touchDown_ = false;
};
