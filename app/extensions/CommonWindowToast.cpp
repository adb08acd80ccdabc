/*
 * Looks up the key window afresh on every call and hands the work to the toast centre or to the
 * global view functions; no window is kept between calls.
 */
#include "app/extensions/CommonWindowToast.hpp"

#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"

void Common::showToast(const std::optional<std::string>& text)
{
    auto window = UIApplication::shared().keyWindow();
    if (window && text) {
        ToastCenter::shared().showToast(window, *text);
    }
}

void Common::makeToastInWindow(const std::string& text)
{
    // The leading :: selects the global function that takes a view, not the Common one of that
    // name.
    if (auto window = UIApplication::shared().keyWindow()) {
        ::showToast(window, text);
    }
}

void Common::showLoading()
{
    if (auto window = UIApplication::shared().keyWindow()) {
        ::showLoading(window);
    }
}

void Common::hideLoading()
{
    if (auto window = UIApplication::shared().keyWindow()) {
        ::hideLoading(window);
    }
}

void Common::makeToastActivityInWindow()
{
    // Without an argument this is Common's own showLoading, window check included.
    showLoading();
}

void Common::hideToastActivityInWindow()
{
    hideLoading();
}
