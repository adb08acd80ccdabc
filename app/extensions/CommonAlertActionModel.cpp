#include "app/extensions/CommonAlertActionModel.hpp"

#include "app/resources/R.hpp"

namespace {

// Texts of the "Localizable" table.
std::string btn_Cancel()
{
    return R::string::localized("Btn_Cancel");
}
std::string btn_IKnow()
{
    return R::string::localized("Btn_IKnow");
}
std::string btn_Confirm()
{
    return R::string::localized("Btn_Confirm");
}

} // namespace

std::shared_ptr<UIAlertAction> CommonAlertActionModel::alertAction() const
{
    return make<UIAlertAction>(title, style, handler);
}

CommonAlertActionModel CommonAlertActionModel::cancel(const std::optional<std::string>& title,
                                                      UIAlertAction::Handler handler)
{
    return {title.value_or(btn_Cancel()), UIAlertActionStyle::cancel, std::move(handler)};
}

CommonAlertActionModel CommonAlertActionModel::iknow(const std::optional<std::string>& title,
                                                     UIAlertAction::Handler handler)
{
    return {title.value_or(btn_IKnow()), UIAlertActionStyle::default_, std::move(handler)};
}

CommonAlertActionModel CommonAlertActionModel::confirm(const std::optional<std::string>& title,
                                                       UIAlertAction::Handler handler)
{
    return {title.value_or(btn_Confirm()), UIAlertActionStyle::default_, std::move(handler)};
}
