/*
 * Turns an action's type into its button's colours and its place among the others.
 */
#include "app/popup/AlertActionModel.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"

#include <algorithm>

std::shared_ptr<UIButton> AlertActionModel::button() const
{
    bool cancel = type == AlertActionType::cancel;
    return chain<UIButton>()
        .bgColor(cancel ? Color::border() : Color::theme())
        .normalTitleColor(cancel ? Color::subText() : UIColor::white())
        .normalTitle(title)
        .font(UIFontExt::roboto(16))
        .cornerRadius(6)
        .sizeToFit(true);
}

std::vector<AlertActionModel> cancelActionsFirst(std::vector<AlertActionModel> actions)
{
    // The stable form keeps the order within each group: sure A, cancel B, sure C, cancel D
    // becomes B, D, A, C.
    std::stable_partition(actions.begin(), actions.end(),
                          [](const AlertActionModel& action) { return action.type == AlertActionType::cancel; });
    return actions;
}
