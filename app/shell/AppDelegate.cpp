#include "app/shell/AppDelegate.hpp"

#include "app/tools/NotificationKeys.hpp"
#include "platform/foundation/ProcessState.hpp"

namespace {

ProcessGlobal<AppDelegate>& installed()
{
    static ProcessGlobal<AppDelegate> global([] { return std::shared_ptr<AppDelegate>(); });
    return global;
}

} // namespace

std::shared_ptr<AppDelegate> AppDelegate::current()
{
    return installed().shared();
}

void AppDelegate::setCurrent(std::shared_ptr<AppDelegate> delegate)
{
    installed().set(std::move(delegate));
}

std::string AppDelegate::idfa() const
{
    std::lock_guard lock(mutex_);
    return idfa_;
}

void AppDelegate::setIdfa(std::string idfa)
{
    {
        std::lock_guard lock(mutex_);
        idfa_ = std::move(idfa);
    }
    post(NotificationKeys::idfa);
}
