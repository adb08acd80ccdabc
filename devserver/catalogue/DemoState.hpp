#pragma once
// The peer's catalogue (Catalogue.hpp) and demo state, as the service sends them, seeded by
// vorlix-devserver and by the peer vorlix starts in-process alike: the demo account (of the
// region "GB", identity not submitted) with its three cards (ACTIVE, LOCKED, ACTIVE; the first is
// cardId 1, cardAssetId 11), each with its card data, its detail rows and its benefits, wallet
// assets and two delivery addresses (the first the default, mobile "44-20-7946-0000"), written
// only when the store has no demo account yet; the demo account's three free-card participations (SUCCESS,
// ONGOING since an hour before the first run with a day allowed, EXPIRED), written only when it
// has none; its payee Bob and its invitees Lena (with a card) and Tom. So a later run on the same
// store shows what the last one left. The records carry the fields of the app's own records
// (CardModel and CardTypeModel with their CardStyleInfo, AssetBalanceModel) and point at pictures
// this peer serves.
namespace devserver {

class Sandbox;

void seedDemoState(Sandbox& sandbox);

// The demo account that the seeds give cards and assets, for a person to sign in with.
const char* demoEmail();
const char* demoPassword();

} // namespace devserver
