/*
 * Places an action popup's buttons below a given view by constraints alone, as a pair in one row
 * or as a column. Each path also ties the lowest element to the container's bottom, so the content
 * can determine the container's height.
 */
#include "app/popup/ActionButtonsLayout.hpp"

#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

bool layoutActionButtons(const std::shared_ptr<UIView>& above,
                         const std::vector<std::shared_ptr<UIButton>>& buttons, CGFloat width,
                         const ActionButtonsMetrics& m)
{
    if (buttons.empty()) {
        above->snp().makeConstraints([&](ConstraintMaker& make) { make.bottom().equalToSuperview().offset(-m.inset); });
        return false;
    }
    // For a width of 325 with the compact metrics, half is (325 - 2 * 25 - 15) / 2 = 130.
    CGFloat half = (width - 2 * m.inset - m.gap) / 2;
    // Reads the buttons' current frames, so they must be sized to their titles before this call.
    // One wider than half sends both to the column.
    bool sideBySide = buttons.size() == 2 && buttons[0]->frame().width() <= half && buttons[1]->frame().width() <= half;
    if (sideBySide) {
        const auto& first = buttons[0];
        first->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalToSuperview().offset(m.inset);
            make.width().equalTo(half);
            make.height().equalTo(m.height);
            make.top().equalTo(above->snp().bottom()).offset(m.sideBySideTop);
            make.bottom().equalToSuperview().offset(-m.inset);
        });
        buttons[1]->snp().makeConstraints([&](ConstraintMaker& make) {
            make.right().equalToSuperview().offset(-m.inset);
            // Size and vertical centre come from the first button, which alone carries the top and
            // bottom constraints.
            make.width().height().equalTo(first);
            make.centerY().equalTo(first);
        });
        return true;
    }
    std::shared_ptr<UIView> previous = above;
    for (size_t i = 0; i < buttons.size(); ++i) {
        bool last = i + 1 == buttons.size();
        buttons[i]->snp().makeConstraints([&](ConstraintMaker& make) {
            make.centerX().equalToSuperview();
            make.width().equalTo(width - 2 * m.inset);
            make.height().equalTo(m.height);
            // Each button hangs from the one before it; the first hangs from the view above, with
            // its own distance.
            make.top().equalTo(previous->snp().bottom()).offset(i == 0 ? m.stackedTop : m.gap);
            if (last) {
                make.bottom().equalToSuperview().offset(-m.inset);
            }
        });
        previous = buttons[i];
    }
    return false;
}
