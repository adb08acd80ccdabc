#pragma once
// A picker of wheels: one column (component) per data-source component, each a list of row
// titles with one row selected, drawn as a wheel around a selection band in the middle.
//
//     picker->setDataSource(sharedOf(this));   // UIPickerViewDataSource, held weakly
//     picker->setDelegate(sharedOf(this));     // UIPickerViewDelegate, held weakly
//     picker->selectRow(3, 1, false);          // tells nobody
//
// The data source is read when asked (numberOfRows) and at every layout; reloadAllComponents()
// redraws. Each component starts at row 0. selectRow() from code never tells the delegate; a
// row past the end selects the last row (below 0, the first), and a component without rows
// keeps no selection (selectedRow gives -1). A selection kept across a reload that shrank the
// component reads as its last row.
//
// The user turns a wheel with a vertical pan over its column; where it settles is reported to
// the delegate's didSelectRow (every settle, also on the row it started from). Tests settle a
// wheel directly with userSettleForTesting().
#include "platform/ui/core/UIView.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UILabel;
class UIPickerView;

class UIPickerViewDataSource {
public:
    virtual ~UIPickerViewDataSource() = default;
    virtual int numberOfComponents(UIPickerView& pickerView) = 0;
    virtual int numberOfRowsInComponent(UIPickerView& pickerView, int component) = 0;
};

// std::nullopt: does not answer (no title; the default width or height).
class UIPickerViewDelegate {
public:
    virtual ~UIPickerViewDelegate() = default;
    virtual std::optional<std::string> titleForRow(UIPickerView&, int /*row*/, int /*forComponent*/)
    {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> widthForComponent(UIPickerView&, int /*component*/) { return std::nullopt; }
    virtual std::optional<CGFloat> rowHeightForComponent(UIPickerView&, int /*component*/) { return std::nullopt; }
    virtual void didSelectRow(UIPickerView&, int /*row*/, int /*inComponent*/) {}
};

class UIPickerView : public UIView {
public:
    static constexpr CGFloat defaultHeight = 216;
    static constexpr CGFloat defaultRowHeight = 32;

    using UIView::UIView;

    std::shared_ptr<UIPickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UIPickerViewDataSource>& dataSource);
    std::shared_ptr<UIPickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIPickerViewDelegate>& delegate);

    int numberOfComponents() const;
    int numberOfRows(int inComponent) const;
    // Equal shares of the width unless the delegate gives widths; rows 32 high unless it says.
    CGSize rowSize(int forComponent) const;

    void reloadAllComponents();
    void reloadComponent(int component);

    void selectRow(int row, int inComponent, bool animated);
    int selectedRow(int inComponent) const;

    // The full width and the wheels' 216 points.
    CGSize intrinsicContentSize() const override { return {noIntrinsicMetric, defaultHeight}; }
    void layoutSubviews() override;

    // The titles of the rows drawn around the selected one, in row order (what the wheel shows).
    std::vector<std::string> visibleTitles(int component) const;

    // Test hook: the user turns the wheel of `component` and lets it settle on `row` (kept within
    // the rows), which the delegate is told. False when the component does not exist or has no rows.
    bool userSettleForTesting(int component, int row);

protected:
    void initialize() override;

private:
    void panned(UIGestureRecognizer& recognizer);
    int componentAt(CGFloat x) const;
    CGFloat componentX(int component) const;
    std::optional<std::string> title(int row, int component) const;

    std::weak_ptr<UIPickerViewDataSource> dataSource_;
    std::weak_ptr<UIPickerViewDelegate> delegate_;
    std::vector<int> selected_;
    std::shared_ptr<UIView> band_;
    std::vector<std::shared_ptr<UILabel>> labels_;
    CGPoint panStart_;
};
