#pragma once
// What the app adds to the platform's alert controller for its picker sheets: a factory by
// style, actions with options, a content screen of a fixed height, the date and column pickers,
// and a presentation from the key window's root screen on the next turn of the main queue.
//
//     auto sheet = alertController(UIAlertControllerStyle::actionSheet, {.title = title});
//     addDatePicker(*sheet, UIDatePickerMode::date, birthday, std::nullopt, Date::now(), onDate);
//     addAction(*sheet, RS::btn_Confirm(), {.handler = onConfirm});
//     show(sheet);
//
// The phone shows sheets at the bottom, never as a popover. The popover anchor that a large
// screen would use is still worked out and kept on the alert (alertPopoverAnchor) with no
// effect; the app runs on phones only.
#include "app/tools/DatePickerViewController.hpp"
#include "app/tools/PickerViewViewController.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIColor.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIFont;
class UIImage;
class UIView;

struct AlertControllerOptions {
    std::shared_ptr<UIView> source = nullptr; // the popover's anchor on large screens
    std::optional<std::string> title = std::nullopt;
    std::optional<std::string> message = std::nullopt;
    std::optional<UIColor> tintColor = std::nullopt; // the alert view's tint
};
// UIAlertController(style:source:title:message:tintColor:).
std::shared_ptr<UIAlertController> alertController(UIAlertControllerStyle style,
                                                   const AlertControllerOptions& options = {});

// Where a popover would point: the given source view and its bounds; else, on the pad idiom for
// an action sheet, the key window's root view at its centre (zero size, no arrow).
struct AlertPopoverAnchor {
    std::weak_ptr<UIView> sourceView;
    CGRect sourceRect;
    bool permitsArrow = true;
};
// The anchor recorded when the alert was made by alertController(), if any.
std::optional<AlertPopoverAnchor> alertPopoverAnchor(const UIAlertController& alert);

// The blur of the sheet's background; the platform's sheet has none, so it changes nothing.
enum class AlertBlurStyle { extraLight, light, dark };

struct ShowAlertOptions {
    bool animated = true;
    // Plays the vibration (system sound 4095), whether or not the alert could be presented.
    bool vibrate = false;
    std::optional<AlertBlurStyle> style = std::nullopt; // accepted, no effect
    std::function<void()> completion = nullptr;
};
// On the next turn of the main queue, the key window's root screen presents the alert; nothing
// is presented without a key window or a root screen.
void show(const std::shared_ptr<UIAlertController>& alert, ShowAlertOptions options = {});

struct AddActionOptions {
    std::shared_ptr<UIImage> image = nullptr; // accepted, not drawn
    std::optional<UIColor> color = std::nullopt; // the title colour
    UIAlertActionStyle style = UIAlertActionStyle::default_;
    bool isEnabled = true;
    UIAlertAction::Handler handler = nullptr;
};
void addAction(UIAlertController& alert, const std::string& title, AddActionOptions options = {});

// Title and message: a given text replaces the current one; the font and colour are accepted
// and not drawn (the platform's alert styles its own texts).
void setTitle(UIAlertController& alert, const std::optional<std::string>& title, const UIFont& font,
              const UIColor& color);
void setTitleStyle(UIAlertController& alert, const UIFont& font, const UIColor& color);
void setMessage(UIAlertController& alert, const std::optional<std::string>& message, const UIFont& font,
                const UIColor& color);
void setMessageStyle(UIAlertController& alert, const UIFont& font, const UIColor& color);

// set(vc:width:height:): the content screen, and with a height, the preferred height of the
// content screen and of the alert. The width is accepted and not applied. No screen: nothing.
void setContentViewController(UIAlertController& alert, const std::shared_ptr<UIViewController>& viewController,
                              std::optional<CGFloat> width = std::nullopt, std::optional<CGFloat> height = std::nullopt);

// A DatePickerViewController as the content, 217 points high.
void addDatePicker(UIAlertController& alert, UIDatePickerMode mode, std::optional<Date> date,
                   std::optional<Date> minimumDate, std::optional<Date> maximumDate,
                   DatePickerViewController::Action action);

// A PickerViewViewController as the content, 216 points high; returns its picker.
std::shared_ptr<UIPickerView> addPickerView(UIAlertController& alert, PickerViewViewController::Values values,
                                            std::optional<PickerViewIndex> initialSelection,
                                            PickerViewViewController::Action action);
