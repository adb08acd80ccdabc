/*
 * Forwards to the shared toast centre, which is given the view itself; a null view is ignored both
 * times.
 */
#include "app/extensions/UIViewLoading.hpp"

#include "platform/ui/controllers/ToastCenter.hpp"

void showLoading(const std::shared_ptr<UIView>& view)
{
    if (view) {
        ToastCenter::shared().makeToastActivity(view);
    }
}

void hideLoading(const std::shared_ptr<UIView>& view)
{
    if (view) {
        ToastCenter::shared().hideToastActivity(view);
    }
}
