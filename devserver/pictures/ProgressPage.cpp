#include "devserver/pictures/ProgressPage.hpp"

#include "devserver/catalogue/PeerTexts.hpp"
#include "devserver/pictures/HtmlPage.hpp"
#include "platform/foundation/HtmlEscaping.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace devserver {

namespace {

constexpr const char* kProgressPath = "/mobile_web/process/";

const char* stepName(CardStep step)
{
    switch (step) {
    case CardStep::applied: return "Applied";
    case CardStep::inProduction: return "In production";
    case CardStep::delivered: return "Delivered";
    case CardStep::signedFor: return "Signed for";
    case CardStep::activated: return "Activated";
    }
    return "";
}

// The sentence of where a card of `status` is, in the app's words; "" for a status of no step.
const char* statusSentence(const std::string& status)
{
    if (status == "PENDING_ISSUE") return "The card is in production, please wait";
    if (status == "PENDING_DELIVERY") return "The card is finished, please wait for the delivery";
    if (status == "DELIVERING") return "The card is delivering, please wait";
    if (status == "ARRIVED") return "The card has been delivered, please sign for it";
    if (status == "PENDING_ACTIVATION") return "The card is not activated, please recharge to complete the activation";
    if (status == "CANCELED") return "Card has been canceled";
    if (isPastActivation(status)) return "The card has been activated";
    return "";
}

// The product type as a person reads it; another type as it came.
std::string typeName(const std::string& type, Language language)
{
    if (type == "PHYSICAL") return peerText("Physical card", language);
    if (type == "VIRTUAL") return peerText("Virtual card", language);
    return type;
}

// A catalogue name in the language, by exact rows only (as the card lists translate it).
std::string cardName(const std::string& name, Language language)
{
    nlohmann::json record{{"name", name}};
    translateCatalogue(record, language);
    return record["name"].get<std::string>();
}

// The steps of a card of `type` as list items: before `at` completed, `at` marked (completed
// when `reached`), the rest to come; without `at`, none marked. A step the type has not (a
// virtual card at a delivery status) marks the next one it has.
std::string stepItems(const std::string& type, const std::optional<CardStep>& at, bool reached, Language language)
{
    std::string items;
    bool marked = false;
    for (const CardStep step : cardSteps(type)) {
        const std::string name = pageText(stepName(step), language);
        if (at && !marked && step >= *at) {
            marked = true;
            items += "<li class=\"current\" aria-current=\"step\">" + name + " <span>" +
                     pageText(reached ? "Completed" : "In progress", language) + "</span></li>\n";
        } else if (at && !marked) {
            items += "<li class=\"done\">" + name + " <span>" + pageText("Completed", language) +
                     "</span></li>\n";
        } else {
            items += "<li>" + name + "</li>\n";
        }
    }
    return items;
}

} // namespace

bool asksForProgressPage(const ReceivedRequest& request)
{
    return asksForPage(request, kProgressPath);
}

Answer progressPage(const ReceivedRequest& request, const std::optional<CardStage>& card)
{
    const Language language = pageLanguage(request);
    const std::string type = card && !card->type.empty() ? card->type : request.queryValue("type").value_or("");
    std::string about; // the product line, then what the steps are
    if (card && !card->name.empty()) {
        about = cardName(card->name, language) + (type.empty() ? "" : " · " + typeName(type, language));
    } else {
        about = typeName(type, language);
    }
    std::string body = "<h1>" + pageText("Card progress", language) + "</h1>\n";
    if (!about.empty()) {
        body += "<p class=\"card\">" + htmlEscaped(about) + "</p>\n";
    }
    const std::optional<CardStep> at = card ? stepOfStatus(card->status) : std::nullopt;
    const std::string sentence = card ? statusSentence(card->status) : "";
    if (!sentence.empty()) {
        body += "<p class=\"status\">" + pageText(sentence, language) + "</p>\n";
    } else {
        body += "<p class=\"note\">" + pageText("The steps a card of this type goes through", language) +
                "</p>\n";
    }
    body += "<ol class=\"steps\">\n" + stepItems(type, at, card && isPastActivation(card->status), language) + "</ol>\n";

    return htmlPage(language, peerText("Card progress", language), body,
                    "li{margin:10px 0;color:#8E8E93}li.done,li.current{color:#201F21}li.current{font-weight:bold}"
                    "li span{font-weight:normal;margin-left:8px}");
}

} // namespace devserver
