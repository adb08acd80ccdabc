#pragma once
// The server's own behaviour for the endpoints the local peer knows how to serve, with the
// state behind it: accounts by e-mail, and the tokens issued to them. Each behaviour is one
// member function and one row of the behaviour table in Sandbox.cpp.
#include "devserver/Answer.hpp"
#include "devserver/ReceivedRequest.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

class Sandbox {
public:
    // The answer of the endpoint's behaviour, or nullopt when the sandbox has none for it.
    std::optional<Answer> answer(const ReceivedRequest& request);

    // A new token for the account of `email`, created (with an empty password) if need be.
    std::string issueToken(const std::string& email);
    // The token stops working; unknown tokens are ignored.
    void revokeToken(const std::string& token);

private:
    struct Account {
        std::string password;
        std::int64_t id = 0;
    };
    // A behaviour gets the request and the e-mail of the signed-in account ("" for the
    // endpoints that need no sign-in).
    using Behaviour = Answer (Sandbox::*)(const ReceivedRequest&, const std::string& email);
    struct Row {
        Behaviour behaviour;
        bool needsToken;
    };
    static const std::map<std::string, Row>& behaviours();

    Answer registerAccount(const ReceivedRequest& request, const std::string& email);
    Answer login(const ReceivedRequest& request, const std::string& email);
    Answer refreshToken(const ReceivedRequest& request, const std::string& email);
    Answer logout(const ReceivedRequest& request, const std::string& email);
    Answer userInfo(const ReceivedRequest& request, const std::string& email);
    Answer identityStatus(const ReceivedRequest& request, const std::string& email);

    // Callers hold mutex_.
    Account& accountFor(const std::string& email);
    std::string newToken(const std::string& email);

    std::mutex mutex_;
    std::map<std::string, Account> accounts_;  // by e-mail
    std::map<std::string, std::string> tokens_; // live token -> e-mail
    std::int64_t nextId_ = 10001;
};

} // namespace devserver
