#pragma once
// Finding the parts of the sign-up and recovery screens as a person sees them, and filling them.
#include "app/tools/CocoaTextField.hpp"
#include "platform/ui/components/CodeBoxView.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <memory>
#include <string>
#include <vector>

namespace form_drivers {

// The form's text fields, top to bottom.
inline std::vector<std::shared_ptr<CocoaTextField>> fields(UIViewController& screen)
{
    return findAll<CocoaTextField>(screen.view());
}

inline std::shared_ptr<CocoaTextField> field(UIViewController& screen, std::size_t index)
{
    auto all = fields(screen);
    return index < all.size() ? all[index] : nullptr;
}

// The agreement tick box: the 18-point square button.
inline std::shared_ptr<UIButton> checkBox(UIViewController& screen)
{
    return find<UIButton>(screen.view(), [](const UIButton& button) { return button.bounds().size == CGSize{18, 18}; });
}

inline std::shared_ptr<CodeBoxView> codeBoxes(UIViewController& screen)
{
    return find<CodeBoxView>(screen.view());
}

// The text of the error line under a field ("" when none shows).
inline bool showsError(CocoaTextField& field, const std::string& text)
{
    auto label = findLabel(sharedOf(&field), text);
    return label && label->alpha() > 0;
}

} // namespace form_drivers
