#pragma once
// The one place that knows the account's money changed. The request layer calls moneyMoved()
// after every successful answer of a request that moves money (API::movesMoney(): card top-up
// and withdraw, activation, the card fee, a card's cancellation, transfers, the exchange, the
// USDT withdraw); it
// reloads the wallet assets and the cards once. Screens that show a balance, a cap or a card's
// status follow AssetsManager::reloadedNotification and CardsManager::reloadedNotification, so
// that the screens left on the stack show the new figures when they appear again.
//
// A change that comes while a reload is under way is followed by one more reload when it ends,
// so the last reload always starts after the last change. Signed out, nothing is reloaded.
// Main thread only.
namespace AccountChanges {

void moneyMoved();

} // namespace AccountChanges
