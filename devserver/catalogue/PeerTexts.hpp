#pragma once
// The peer's texts in the app's languages: every "msg" it answers, every text of its catalogue
// (tile and row titles, product and card names, benefits) and the titles and names of the
// records it keeps (fund flows, card bills, document types) is written in English (so the store
// keeps English), and answered in the language of the request's device facts (the "locale" of
// its "GeneralParam" header; a web page's request, without them, by its Accept-Language):
// Simplified Chinese for "zh", "zh-Hans…", "zh-CN" and "zh-SG",
// English for anything else. Region names are kept in both languages by code (RegionList.hpp).
//
// One table (PeerTexts.cpp) gives each English text its Chinese one; a text the peer can send
// gets its row there (a peer test fails on a message of the sources without one). "%@" in a
// row stands for a part that varies ("Card status %@ does not allow this"), carried over as it is.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

struct ReceivedRequest;

namespace devserver {

enum class Language : int { english, chinese };

// The language of the request's device facts; for a request without a "locale" in them (a web
// page's), the language its Accept-Language header prefers most (highest "q", the first of equal
// ones), by the same rule.
Language requestLanguage(const ReceivedRequest& request);
// The language of a web page's request: its "lang" query value when it has one ("zh-Hans", "en",
// by the same rule), so that a link can name the page's language; else requestLanguage.
Language pageLanguage(const ReceivedRequest& request);

// The table's Chinese text for `english` (an exact row first, then rows with "%@"), or nothing.
std::optional<std::string> chineseText(const std::string& english);
// `english` in `language`; a text without a row stays English.
std::string peerText(const std::string& english, Language language);

// The catalogue texts of a record ("name", "title", "subtitle", "desc", by exact rows only), at
// any depth and inside a style's JSON text ("styleConfig"), in `language`.
void translateCatalogue(nlohmann::json& record, Language language);

} // namespace devserver
