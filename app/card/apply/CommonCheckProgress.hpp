#pragma once
// Opening the progress page of a card application.
#include <optional>
#include <string>

namespace Common {

// Opens the card-progress web page (WebUrls::progress) for a card id, given as decimal text or
// none, and the card's type, through the in-app router.
void checkProgress(const std::optional<std::string>& cardId, const std::string& type);

} // namespace Common
