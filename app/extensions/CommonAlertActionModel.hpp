#pragma once
// One button of a system alert (Common::showAlert): title, style and the handler run after the
// alert has closed. The presets read their default titles anew each time, in the current
// language.
//
//     Common::showAlert(title, message, {CommonAlertActionModel::cancel(),
//                                        CommonAlertActionModel::confirm(std::nullopt, onConfirm)});
#include "platform/ui/controllers/UIAlertAction.hpp"

#include <memory>
#include <optional>
#include <string>

struct CommonAlertActionModel {
    std::string title = "";
    UIAlertActionStyle style = UIAlertActionStyle::default_;
    UIAlertAction::Handler handler = nullptr;

    // A new platform action of this title, style and handler.
    std::shared_ptr<UIAlertAction> alertAction() const;

    // Cancel style, titled "Cancel" unless a title is given.
    static CommonAlertActionModel cancel(const std::optional<std::string>& title = std::nullopt,
                                         UIAlertAction::Handler handler = nullptr);
    // Default style, titled "Got it!" unless a title is given.
    static CommonAlertActionModel iknow(const std::optional<std::string>& title = std::nullopt,
                                        UIAlertAction::Handler handler = nullptr);
    // Default style, titled "Confirm" unless a title is given.
    static CommonAlertActionModel confirm(const std::optional<std::string>& title = std::nullopt,
                                          UIAlertAction::Handler handler = nullptr);
};
