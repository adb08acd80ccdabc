#include "app/tools/PageLoadConfig.hpp"

#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"

namespace {

// Texts of the "Localizable" table.
std::string load_Loading()
{
    return R::string::localized("Load_Loading");
}
std::string load_Tip_Empty()
{
    return R::string::localized("Load_Tip_Empty");
}
std::string load_Tip_Failed()
{
    return R::string::localized("Load_Tip_Failed");
}
std::string load_Tip_NetError()
{
    return R::string::localized("Load_Tip_NetError");
}

PageLoadConfig message(const std::string& text, std::function<void()> action)
{
    return {.titleAttr = PageLoadConfig::attr(text), .actionBlock = std::move(action)};
}

} // namespace

NSAttributedString PageLoadConfig::attr(const std::string& text)
{
    return NSAttributedString(text, {.foregroundColor = Color::theme()});
}

PageLoadConfig PageLoadConfig::loading()
{
    return {.isLoading = true, .titleAttr = attr(load_Loading())};
}

PageLoadConfig PageLoadConfig::empty(std::function<void()> action)
{
    return message(load_Tip_Empty(), std::move(action));
}

PageLoadConfig PageLoadConfig::failed(std::function<void()> action)
{
    return message(load_Tip_Failed(), std::move(action));
}

PageLoadConfig PageLoadConfig::netError(std::function<void()> action)
{
    return message(load_Tip_NetError(), std::move(action));
}
