#pragma once
// The content of a column sheet (UIAlertControllerExt.hpp addPickerView): a picker of text
// columns as the whole view, its own data source and delegate. Before each appearance it
// selects the initial selection when that names an existing column and row; the action hears
// only the person's selections.
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIPickerView.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A column and a row of a column picker.
struct PickerViewIndex {
    int column = 0;
    int row = 0;
    bool operator==(const PickerViewIndex&) const = default;
};

class PickerViewViewController : public UIViewController, public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    using Values = std::vector<std::vector<std::string>>;
    using Action = std::function<void(UIViewController&, UIPickerView&, PickerViewIndex, const Values&)>;

    PickerViewViewController(Values values, std::optional<PickerViewIndex> initialSelection, Action action)
        : values_(std::move(values)), initialSelection_(initialSelection), action_(std::move(action))
    {
    }

    const std::shared_ptr<UIPickerView>& pickerView() const { return pickerView_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfComponents(UIPickerView& pickerView) override;
    int numberOfRowsInComponent(UIPickerView& pickerView, int component) override;
    std::optional<std::string> titleForRow(UIPickerView& pickerView, int row, int forComponent) override;
    void didSelectRow(UIPickerView& pickerView, int row, int inComponent) override;

protected:
    void initialize() override;

private:
    Values values_;
    std::optional<PickerViewIndex> initialSelection_;
    Action action_;
    std::shared_ptr<UIPickerView> pickerView_;
};
