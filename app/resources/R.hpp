#pragma once
// The app's resources by name: texts of the "Localizable" table in the app's current language
// and images of the bundle. (The keys and images read so far; the resources step generates the
// accessors of every key.) `RS` and `RI` are the shortcuts the screens use.
#include <memory>
#include <string>

class UIImage;

namespace R {
namespace string {
// The text of a key of the "Localizable" table in the app's current language, read from the
// table on every call (the key itself when missing).
std::string localized(const std::string& key);

namespace localizable {
std::string status_Success();       // "Success"
std::string status_Pending();       // "Pending"
std::string status_Failure();       // "Failure"
std::string card_Pending_Tip();
std::string card_Pending_Delivery_Tip();
std::string card_Delivering();
std::string card_Arrived();
std::string card_Pending_Active_Tip();
std::string card_Locked_Tip();
std::string card_Locked_Tip2();
std::string card_Suspend_Tip();
std::string card_Suspend_Tip2();
std::string card_Canceled_Tip();
std::string check_Progress();
std::string activate_Card();
std::string unlock();
std::string unsuspend();
std::string sign_For();
std::string cVV();
std::string already_Latest_Version();
std::string version_Update(); // "Version update"
std::string btn_Update();     // "Update"
std::string net_Error();      // "Network error, please tray again later"
} // namespace localizable
} // namespace string

namespace image {
// The named image of the app's bundle, or nullptr when it cannot be loaded.
std::shared_ptr<UIImage> named(const std::string& name);

std::shared_ptr<UIImage> icon_success();
std::shared_ptr<UIImage> icon_pending();
std::shared_ptr<UIImage> icon_failure();
std::shared_ptr<UIImage> icon_status_pending_issure();
std::shared_ptr<UIImage> icon_status_pending_delivery();
std::shared_ptr<UIImage> icon_status_delivering();
std::shared_ptr<UIImage> icon_status_activate();
std::shared_ptr<UIImage> icon_status_locked();
std::shared_ptr<UIImage> icon_status_suspend();
std::shared_ptr<UIImage> icon_status_cancelled();
std::shared_ptr<UIImage> icon_update();         // the version-update popup's header picture
std::shared_ptr<UIImage> icon_close_lightgray();
} // namespace image
} // namespace R

namespace RS = R::string::localizable;
namespace RI = R::image;
