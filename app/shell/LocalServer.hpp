#pragma once
// The server peer the vorlix executable starts in-process when no server address is
// configured: the local devserver on a free loopback port, its whole state in the app's data
// folder, so that what a person does with the demo account lasts from one run to the next.
#include <memory>

class DevServer;
namespace devserver {
class Sandbox;
}

// The started peer, or nullptr when it cannot start. It keeps its store in
// appDataFolder()/"local-server.sqlite"; when that folder cannot be written (folderWriteProblem)
// it reads the store there read-only (every change refused, Sandbox.hpp), or keeps its state in
// memory for this run when there is none or it cannot be read. It sends no mail: whoever starts it decides where the codes it issues go (the
// sandbox's onCodeSent, or lastCode in tests).
std::unique_ptr<DevServer> startLocalServer();

// The demo state, as the service sends it: the demo account (of the region "GB", identity not
// submitted) with its three cards (ACTIVE, LOCKED, ACTIVE; the first is cardId 1, cardAssetId
// 11), wallet assets and two delivery addresses (the first the default, mobile
// "44-20-7946-0000"), written only when the store has no demo account yet; the three card
// products (the last without a style),
// written only when the store has none; the demo account's three free-card participations
// (SUCCESS, ONGOING since an hour before the first run with a day allowed, EXPIRED), written
// only when it has none; and the server-wide lists (rates, the version record),
// written every time. So a later run on the same data folder shows what the last one left. The
// records carry the fields of the app's own records (CardModel and CardTypeModel with their
// CardStyleInfo, AssetBalanceModel) and point at pictures this peer serves.
void seedDemoState(devserver::Sandbox& sandbox);

// The demo account that the seeds give cards and assets, for a person to sign in with.
const char* localServerDemoEmail();
const char* localServerDemoPassword();
