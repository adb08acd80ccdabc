/*
 * Builds the ready-made overlay states. The text states go through message(), which leaves the
 * button title unset, so their action has no button to run it until a title is added, as
 * unreachable() does.
 */
#include "app/tools/PageLoadConfig.hpp"

#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"

PageLoadConfig PageLoadConfig::message(const std::string& text, std::function<void()> action)
{
    return {.titleAttr = attr(text), .actionBlock = std::move(action)};
}

NSAttributedString PageLoadConfig::attr(const std::string& text)
{
    return NSAttributedString(text, {.foregroundColor = Color::theme()});
}

PageLoadConfig PageLoadConfig::loading()
{
    // PageLoadView hides its label while isLoading is true, so this text is carried in the
    // configuration but not displayed.
    return {.isLoading = true, .titleAttr = attr(RS::load_Loading())};
}

PageLoadConfig PageLoadConfig::empty(std::function<void()> action)
{
    return message(RS::load_Tip_Empty(), std::move(action));
}

PageLoadConfig PageLoadConfig::failed(std::function<void()> action)
{
    return message(RS::load_Tip_Failed(), std::move(action));
}

PageLoadConfig PageLoadConfig::netError(std::function<void()> action)
{
    return message(RS::load_Tip_NetError(), std::move(action));
}

PageLoadConfig PageLoadConfig::unreachable(std::function<void()> action)
{
    PageLoadConfig config = message(RS::server_Unreachable(), std::move(action));
    config.buttonTitle = RS::load_Btn_Retry();
    return config;
}
