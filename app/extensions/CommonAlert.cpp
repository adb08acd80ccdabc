/*
 * Builds system alerts and action sheets and puts them on screen. showAlert presents its alert
 * itself, while both picker functions follow one sequence: make a titled sheet, add the picker,
 * add the confirm button, then hand the sheet to show(). Callbacks may be empty; they are tested
 * before they are called.
 */
#include "app/extensions/CommonAlert.hpp"

#include "app/extensions/CommonNavigation.hpp"
#include "app/tools/UIAlertControllerExt.hpp"

namespace {

std::shared_ptr<UIAlertController> sheet(const std::string& title)
{
    return alertController(UIAlertControllerStyle::actionSheet, {.title = title});
}

void addConfirm(UIAlertController& alert, std::function<void()> sureAction)
{
    // Adapts a callback without arguments to the handler signature, which receives the action.
    // Calling an empty std::function throws, hence the test inside.
    auto handler = [sureAction = std::move(sureAction)](UIAlertAction&) {
        if (sureAction) {
            sureAction();
        }
    };
    // Borrows the preset's title alone, so the sheet's button reads the same as an alert's confirm
    // button.
    addAction(alert, CommonAlertActionModel::confirm().title, {.handler = std::move(handler)});
}

} // namespace

std::shared_ptr<UIAlertController> Common::showAlert(const std::string& title, const std::string& message,
                                                     const std::vector<CommonAlertActionModel>& actions,
                                                     const std::shared_ptr<UIViewController>& on,
                                                     const std::function<void(UIAlertController&)>& other)
{
    auto alert = make<UIAlertController>(title, message, UIAlertControllerStyle::alert);
    for (const auto& action : actions) {
        alert->addAction(action.alertAction());
    }
    // Runs after the buttons are added and before presentation, so the callback sees the complete
    // alert.
    if (other) {
        other(*alert);
    }
    if (auto presenter = on ? on : currentViewController()) {
        presenter->present(alert, true);
    }
    return alert;
}

void Common::showDatePicker(const std::string& title, UIDatePickerMode mode, std::optional<Date> date,
                            std::optional<Date> minimumDate, std::optional<Date> maximumDate,
                            std::function<void(Date)> dateChanged, std::function<void()> sureAction)
{
    auto alert = sheet(title);
    // The wrapper is installed even without a dateChanged, so the picker can report dates and the
    // test here drops them.
    addDatePicker(*alert, mode, date, minimumDate, maximumDate, [dateChanged = std::move(dateChanged)](Date picked) {
        if (dateChanged) {
            dateChanged(picked);
        }
    });
    addConfirm(*alert, std::move(sureAction));
    show(alert);
}

std::shared_ptr<UIPickerView> Common::showPickerView(const std::string& title, PickerViewViewController::Values values,
                                                     PickerViewViewController::Action action,
                                                     std::function<void()> sureAction)
{
    auto alert = sheet(title);
    auto picker = addPickerView(*alert, std::move(values), std::nullopt, std::move(action));
    addConfirm(*alert, std::move(sureAction));
    show(alert);
    // The caller gets the picker while the sheet is still waiting to appear, which leaves time to
    // preselect rows.
    return picker;
}
