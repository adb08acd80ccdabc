/*
 * Turns button descriptions into platform actions and supplies the preset descriptions. The
 * presets differ in default title and style; a preset's handler is moved into the model, and
 * alertAction() passes it on with each action it makes.
 */
#include "app/extensions/CommonAlertActionModel.hpp"

#include "app/resources/R.hpp"

namespace {

} // namespace

std::shared_ptr<UIAlertAction> CommonAlertActionModel::alertAction() const
{
    return make<UIAlertAction>(title, style, handler);
}

CommonAlertActionModel CommonAlertActionModel::cancel(const std::optional<std::string>& title,
                                                      UIAlertAction::Handler handler)
{
    // The fallback applies to nullopt alone: an empty string counts as a given title and stays
    // empty.
    return {title.value_or(RS::btn_Cancel()), UIAlertActionStyle::cancel, std::move(handler)};
}

CommonAlertActionModel CommonAlertActionModel::iknow(const std::optional<std::string>& title,
                                                     UIAlertAction::Handler handler)
{
    return {title.value_or(RS::btn_IKnow()), UIAlertActionStyle::default_, std::move(handler)};
}

CommonAlertActionModel CommonAlertActionModel::confirm(const std::optional<std::string>& title,
                                                       UIAlertAction::Handler handler)
{
    return {title.value_or(RS::btn_Confirm()), UIAlertActionStyle::default_, std::move(handler)};
}
