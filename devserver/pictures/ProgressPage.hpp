#pragma once
// The card-progress page the app opens from "Check progress" (GET "/mobile_web/process/" with
// "type" and, for one card, "cardId"): a plain page (HtmlPage.hpp), every text escaped, in the
// page's language (pageLanguage, PeerTexts.hpp). It lists the steps of a card's life
// (CardLife.hpp: cardSteps): five, or three for a virtual card, which is not delivered. The type
// is the card's own when the page shows a card, else the "type" asked for.
//
// For a card of the signed-in account (Sandbox::progressCard: the request carries its token)
// the steps are that card's: those it has passed "Completed", the one it is at marked
// (aria-current="step", "In progress", or "Completed" for an activated card), with the status
// in a sentence. Anyone else, and a type alone, gets the steps a card of the "type" goes
// through, none marked: a card id shows nothing of a card to whom it is not known to belong.
// The app's web view sends the token to its own pages, so its owner sees the card's steps.
#include "devserver/http/Answer.hpp"
#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/CardLife.hpp"

#include <optional>

namespace devserver {

// Whether the request asks for the progress page.
bool asksForProgressPage(const ReceivedRequest& request);
// The page; `card` is the asked-for card when the request's account owns it (else nothing).
Answer progressPage(const ReceivedRequest& request, const std::optional<CardStage>& card);

} // namespace devserver
