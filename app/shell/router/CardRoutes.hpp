#pragma once
// The handlers of the card routes (detail, deposit, withdraw, cvv, lock, suspend, cancel, pin,
// phone, sign, active). Each reads the link's "cardId", starts its chain and returns no screen:
//
//     lookup (CardsManager::findCard) -> status test (a refused status: its errorString toast)
//       -> user verification (lock, suspend, cancel, pin, phone; cvv inside Common::showCVV)
//       -> confirmation popup -> (reason sheet, cancel) -> request under the window indicator
//       -> card reload: the card list on top reloads with its overlay, else the cache only.
//
// The status at lookup decides the texts and the flags sent, and cardRouteStatuses
// (CardRouteStatuses.hpp) the statuses each route lets through. Lock and suspend reload only
// after success; cancel and sign reload whatever the answer; a failure is told once, by the
// request layer or else by a toast (Common::refusalText). A done cancellation is told by the
// toast card_Cancelled, or card_Cancelled_Refund with the balance and currency the card had at
// lookup when it held money (the server gives it back to the wallet, and the request layer
// reloads the wallet and the cards, API::movesMoney). Sign looks nothing up and sends "cardId" as the link has it;
// active shows the activation hint before its lookup. Abandoning a step ends the chain.
#include "app/shell/router/RouterType.hpp"
#include "platform/ui/controllers/URLNavigator.hpp"

// The handler of a card route; none for any other route.
URLNavigator::ViewControllerFactory cardRouteHandler(RouterType type);
