#pragma once
// The server peer the vorlix executable starts in-process when no server address is
// configured: the local devserver on a free loopback port, its whole state in the app's data
// folder, so that what a person does with the demo account lasts from one run to the next.
// Its catalogue and demo state are the peer's own (devserver/catalogue/DemoState.hpp), seeded as
// vorlix-devserver seeds them.
#include "devserver/catalogue/DemoState.hpp"

#include <filesystem>
#include <memory>
#include <string>

class DevServer;

// The started peer, seeded, or nullptr when it cannot start (`whyNot` then says why, in words).
// It keeps its store in
// appDataFolder()/"local-server.sqlite"; when that folder cannot be written (folderWriteProblem)
// it reads the store there read-only (every change refused, Sandbox.hpp). A store there that it
// cannot open so (unreadable, or damaged: its integrity check fails) is named on standard error with
// the reason and left as it is; the peer then keeps its state in memory for this run, as it
// does in a read-only folder without a store. It goes by the app's clock (Clock::current()): the
// real one, or a journey's virtual clock once the journey starts. It sends no mail: whoever starts it decides where the codes it issues go (the
// sandbox's onCodeSent, or lastCode in tests).
// The app reaches it on a line of its own: a Unix-domain socket, localServerSocket(), in the data
// folder (DevServer::startAppLine), through which the app's HTTP client sends every request for
// the peer's address (HTTPClient::reachThroughSocket); where the data folder cannot hold it (it
// cannot be written, or the path is too long for a socket), in a folder of the user's alone made
// for the run in $XDG_RUNTIME_DIR or the temporary folder, removed at stopLocalServer. Beside it
// is the line of its pages ("pages.socket", DevServer::startPagesLine), through which the app's
// proxy sends the web pages' engine's requests for the peer's address
// (ResolvingProxy::reachThroughSocket): its pages and pictures alone.
// By default (LocalServerPort::pagesOnly) the peer has no TCP port at all: `port` of 127.0.0.1
// (0: a free one) is only its name (DevServer::reservePort), held so that no other program takes
// it, and nothing another local user does to a TCP port reaches the app or its pages. Asked to
// open whole (LocalServerPort::whole: for other clients, a second phone, the operator's tools),
// it listens there with the whole API; only then, when no socket can be made at all, does the
// app itself go over that port, and say so on standard error. Without it and with no socket, the
// peer does not start.
enum class LocalServerPort { pagesOnly, whole };
std::unique_ptr<DevServer> startLocalServer(int port = 0, LocalServerPort tcp = LocalServerPort::pagesOnly,
                                            std::string* whyNot = nullptr);
// Stops the peer and the app's line to it (and the folder made for the line).
void stopLocalServer(DevServer& server);
// Where the app's line to its peer is: "peer/peer.socket" in the data folder.
std::filesystem::path localServerSocket();

// The app's names for the peer's demo seeds (DemoState.hpp).
using devserver::seedDemoState;
inline const char* localServerDemoEmail()
{
    return devserver::demoEmail();
}
inline const char* localServerDemoPassword()
{
    return devserver::demoPassword();
}
