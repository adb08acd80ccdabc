#pragma once
// What the sandbox's topic classes share: the store (one SQLite database for every account's
// state), the accounts and tokens in it, the verification codes, the clock, and the address this peer
// serves pictures at. Used under the sandbox's lock only.
#include "devserver/store/AccountStore.hpp"
#include "devserver/store/AttemptLog.hpp"
#include "devserver/store/CodeStore.hpp"
#include "devserver/store/Store.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace devserver {

class PasswordWork;

// The app's clock (Clock::current(): the system clock, unless a journey or a test installed a
// virtual one) in milliseconds since 1970, rounded down. Safe to read on any thread.
std::int64_t appClockMilliseconds();

struct SandboxState {
    SandboxState(const std::string& databasePath, Store::Access access) : store(databasePath, access) {}

    Store store;
    AccountStore accounts{store};
    AttemptLog attempts{store};
    CodeStore codes{store, attempts};
    std::function<void(const std::string& address, const std::string& code)> codeObserver;
    // Keeps an uploaded picture's bytes and gives the path it is served at (Pictures::storeUpload);
    // unset until a DevServer serves the pictures.
    std::function<std::optional<std::string>(const std::string& bytes)> storePicture;
    // Forgets an uploaded picture by the path storePicture gave (Pictures::removeUpload); unset
    // with it.
    std::function<void(const std::string& path)> removePicture;
    // The password work of the request being answered (PasswordWork.hpp), set by the sandbox for
    // the request's run; none for a seed or an operator's command, whose digests are made in place.
    PasswordWork* passwordWork = nullptr;
    // Milliseconds since 1970, read through now(); the system clock unless set (Sandbox::setClock).
    std::function<std::int64_t()> clock;
    // The currency rates as GET "/currency/allRates" sends them (a JSON array); seeded per run.
    std::string currencyRates = "[]";
    // The peer's own address, "http://127.0.0.1:PORT", once it listens ("" before): its pictures
    // and its web pages (the invitation link) are there, and the app's API and web addresses
    // point at it when the app runs on this peer.
    std::string pictureBase;

    std::int64_t now() const;
    // The number of the account of `email`, created (with an empty password) if need be.
    std::int64_t accountId(const std::string& email);
    // The record with every picture path ("/files/...") made an address of this peer, also
    // inside texts that hold a JSON object (a card's styleConfig). Rows keep only the paths,
    // since the port changes from run to run.
    void addPictureAddresses(nlohmann::json& record) const;
};

} // namespace devserver
