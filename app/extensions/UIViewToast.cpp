/*
 * Passes a non-empty text to the shared toast centre; a null view shows nothing.
 */
#include "app/extensions/UIViewToast.hpp"

#include "platform/ui/controllers/ToastCenter.hpp"

void showToast(const std::shared_ptr<UIView>& view, const std::optional<std::string>& text)
{
    if (!view || !text || text->empty()) {
        return;
    }
    ToastCenter::shared().showToast(view, *text);
}
