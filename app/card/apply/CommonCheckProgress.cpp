/*
 * Builds the web address from its two arguments and hands it to the router.
 */
#include "app/card/apply/CommonCheckProgress.hpp"

#include "app/network/BaseUrl.hpp"
#include "app/shell/router/Router.hpp"

void Common::checkProgress(const std::optional<std::string>& cardId, const std::string& type)
{
    Router::router(WebUrls::progress(cardId, type));
}
