#pragma once
// The server peer the vorlix executable starts in-process when no server address is
// configured: the local devserver on a free loopback port, with its accounts and tokens in the
// app's data folder and a demo state seeded for each run.
#include <memory>

class DevServer;

// The started peer, or nullptr when it cannot start. It keeps its accounts in
// appDataFolder()/"local-server.sqlite" (in memory, for this run, when that folder cannot be
// written) and sends no mail: whoever starts it decides where the codes it issues go (the
// sandbox's onCodeSent, or lastCode in tests).
std::unique_ptr<DevServer> startLocalServer();

// The demo account that the seeds give cards and assets, for a person to sign in with.
const char* localServerDemoEmail();
const char* localServerDemoPassword();
