#pragma once
// The sign-in state: the token (kept in the user defaults), the signed-in user's record, the
// identity-verification status and the last sign-in e-mail. Main thread only.
//
// Signing in (update(token) from signed out) posts NotificationKeys::login and refreshes the
// asset and rate caches; every token update reloads the user and the identity status, ending in
// NotificationKeys::userInfo. logout() makes no server call.
//
// The caches hold one user's data: at sign-out (and at a new sign-in) the sign-in generation
// moves on and the registered sign-out resets run, so nothing of one user is shown to the next,
// and list answers to requests sent under an older generation are dropped by their stores.
#include "app/account/kyc/model/KycStatusModel.hpp"
#include "app/account/user/model/UserModel.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class UserManager {
public:
    static UserManager& manager();
    // True when the token is not empty.
    static bool isLogin();

    const std::string& token() const { return token_; }
    const std::optional<UserModel>& user() const { return user_; }
    const std::optional<KycStatusModel>& kyc() const { return kyc_; }
    const std::string& loginEmail() const { return loginEmail_; }
    // Stores the e-mail and writes it to the user defaults.
    void setLoginEmail(std::string email);

    // Installs a new token (an empty text is accepted) and reloads the user.
    void update(const std::string& token);
    // Installs a user record (or none) and posts NotificationKeys::userInfo.
    void update(const std::optional<UserModel>& user);
    // Signs out: clears the token, the user, the identity status and the per-user caches.
    void logout();

    // Reloads the user record, then the identity status. The completion gets (the user,
    // whether it was loaded from the server in this call).
    static void updateUserInfo(std::function<void(const std::optional<UserModel>&, bool)> completion = nullptr);
    // Asks the server for a new token and installs it (signed in only).
    static void refreshToken();

    // Moves on at every sign-out and every sign-in from signed out.
    std::uint64_t signInGeneration() const { return generation_; }
    // A per-user cache registers how to empty itself at sign-out.
    void addSignOutReset(std::function<void()> reset);

    UserManager();

private:
    void setUser(std::optional<UserModel> user);
    void beginNewGeneration();

    std::string token_;
    std::optional<UserModel> user_;
    std::optional<KycStatusModel> kyc_;
    std::string loginEmail_;
    std::uint64_t generation_ = 0;
    std::vector<std::function<void()>> signOutResets_;
};
