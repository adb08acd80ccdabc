/*
 * Feeds a picker from a fixed table of text columns and reports selections to the action. The
 * picker is created in initialize(), becomes the view in loadView() and gets this controller as
 * data source and delegate in viewDidLoad(), in time for the initial selection in
 * viewWillAppear().
 */
#include "app/tools/PickerViewViewController.hpp"

void PickerViewViewController::initialize()
{
    UIViewController::initialize();
    pickerView_ = make<UIPickerView>();
}

void PickerViewViewController::loadView()
{
    setView(pickerView_);
}

void PickerViewViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    pickerView_->setDataSource(std::static_pointer_cast<UIPickerViewDataSource>(sharedOf(this)));
    pickerView_->setDelegate(std::static_pointer_cast<UIPickerViewDelegate>(sharedOf(this)));
}

void PickerViewViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    if (!initialSelection_) {
        return;
    }
    const auto [column, row] = *initialSelection_;
    // The column is checked before it indexes values_. With two columns of three rows, {1, 2} is
    // selected, while {1, 3} and {2, 0} are ignored.
    if (column >= 0 && column < static_cast<int>(values_.size()) && row >= 0 &&
        row < static_cast<int>(values_[column].size())) {
        pickerView_->selectRow(row, column, true);
    }
}

int PickerViewViewController::numberOfComponents(UIPickerView&)
{
    return static_cast<int>(values_.size());
}

int PickerViewViewController::numberOfRowsInComponent(UIPickerView&, int component)
{
    // An unknown column counts as having no rows.
    return component >= 0 && component < static_cast<int>(values_.size())
               ? static_cast<int>(values_[component].size())
               : 0;
}

std::optional<std::string> PickerViewViewController::titleForRow(UIPickerView&, int row, int forComponent)
{
    if (forComponent < 0 || forComponent >= static_cast<int>(values_.size())) {
        return std::nullopt;
    }
    const auto& column = values_[forComponent];
    return row >= 0 && row < static_cast<int>(column.size()) ? std::optional(column[row]) : std::nullopt;
}

void PickerViewViewController::didSelectRow(UIPickerView& pickerView, int row, int inComponent)
{
    if (action_) {
        // PickerViewIndex takes the column first, the reverse of this method's parameter order.
        action_(*this, pickerView, {inComponent, row}, values_);
    }
}
