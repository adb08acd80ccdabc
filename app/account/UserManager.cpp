/*
 * Holds one sign-in for the whole process and drives what follows when it changes. A token
 * arriving from signed out starts a new generation, announces the login and refreshes the shared
 * caches; a token update then chains two server calls, and the user is installed and observers
 * told after the second answer. The generation number ties those answers to the sign-in that asked
 * for them, so a late one is dropped. Token and e-mail are written to the user defaults and read
 * back at construction, while the user record and identity status live in memory.
 */
#include "app/account/UserManager.hpp"

#include "app/extensions/CommonLog.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/LogRedaction.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CurrencyRateManager.hpp"
#include "platform/device/AttributionClient.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace {

ProcessGlobal<UserManager>& shared()
{
    static ProcessGlobal<UserManager> global([] { return std::make_shared<UserManager>(); });
    return global;
}

} // namespace

UserManager& UserManager::manager()
{
    return shared().get();
}

bool UserManager::isLogin()
{
    return !manager().token().empty();
}

UserManager::UserManager()
{
    auto& defaults = UserDefaults::standard();
    loginEmail_ = defaults.stringForKey(defaultsKey(UserDefaultsKeys::email)).value_or("");
    // A missing entry becomes an empty text, which isLogin() reads as signed out.
    token_ = defaults.stringForKey(defaultsKey(UserDefaultsKeys::token)).value_or("");
}

void UserManager::setLoginEmail(std::string email)
{
    loginEmail_ = std::move(email);
    UserDefaults::standard().set(loginEmail_, defaultsKey(UserDefaultsKeys::email));
}

void UserManager::setUser(std::optional<UserModel> user)
{
    user_ = std::move(user);
    if (user_) {
        AttributionClient::shared().setCustomerUserID(std::to_string(user_->id));
    }
}

// The number moves before the resets run, so a reset that starts a request already does so under
// the new generation. Resets run in the order they were registered, and one must not call
// addSignOutReset(), since growing the vector would invalidate this loop.
void UserManager::beginNewGeneration()
{
    ++generation_;
    kyc_.reset();
    for (const auto& reset : signOutResets_) {
        reset();
    }
}

void UserManager::addSignOutReset(std::function<void()> reset)
{
    signOutResets_.push_back(std::move(reset));
}

void UserManager::update(const std::string& token)
{
    // Read before token_ changes, because isLogin() looks at that same field; a refreshed token
    // for a signed-in user thus skips the login steps and keeps the generation.
    bool wasSignedIn = isLogin();
    token_ = token;
    UserDefaults::standard().set(token_, defaultsKey(UserDefaultsKeys::token));
    if (!wasSignedIn) {
        beginNewGeneration(); // nothing of an earlier user may come back
        post(NotificationKeys::login);
        AssetsManager::getAssets();
        CurrencyRateManager::updateCurrencyRates();
    }
    updateUserInfo();
}

void UserManager::update(const std::optional<UserModel>& user)
{
    // The e-mail is saved before setUser() replaces the record: at logout the argument is empty,
    // and user_ is the last place to take it from.
    if (user) {
        setLoginEmail(user->email);
    } else if (user_) {
        setLoginEmail(user_->email);
    }
    // With no record given and none held, the remembered e-mail stays as it is.
    setUser(user);
    post(NotificationKeys::userInfo);
}

void UserManager::logout()
{
    token_.clear();
    beginNewGeneration(); // before the notification, so its observers see no one's data
    update(std::optional<UserModel>());
    UserDefaults::standard().removeObject(defaultsKey(UserDefaultsKeys::token));
    updateUserInfo();
}

void UserManager::updateUserInfo(std::function<void(const std::optional<UserModel>&, bool)> completion)
{
    auto finish = [completion](const std::optional<UserModel>& user, bool loaded) {
        if (completion) {
            completion(user, loaded);
        }
    };
    if (!isLogin()) {
        finish(std::nullopt, false);
        return;
    }
    // If the generation is 4 here and a logout makes it 5, either answer finds 4 != 5 and installs
    // nothing.
    std::uint64_t generation = manager().signInGeneration();
    API::userInfo().apiRequest<UserModel>([finish, generation](const APIModel<UserModel>& model, std::int64_t code,
                                                                const std::string&) {
        const UserModel* user = model.asRecord();
        if (!Common::isSuccess(code) || !user || manager().signInGeneration() != generation) {
            finish(manager().user(), false);
            return;
        }
        API::kycStatus().apiRequest<KycStatusModel>(
            [finish, generation, loaded = *user](const APIModel<KycStatusModel>& status, std::int64_t statusCode,
                                                 const std::string&) {
                auto& self = manager();
                if (self.signInGeneration() != generation) {
                    finish(self.user(), false); // signed out meanwhile: this user's answers are stale
                    return;
                }
                // A failed status answer keeps the earlier kyc_ and still installs the user. The
                // status is stored first so that observers of userInfo find both.
                if (Common::isSuccess(statusCode) && status.asRecord()) {
                    self.kyc_ = *status.asRecord();
                }
                self.update(std::optional<UserModel>(loaded));
                finish(loaded, true);
            });
    });
}

void UserManager::refreshToken()
{
    if (!isLogin()) {
        return;
    }
    API::refreshToken().apiRequest<CommonResponse>([](const APIModel<CommonResponse>& model, std::int64_t,
                                                      const std::string&) {
        const CommonResponse* envelope = model.asEnvelope();
        const std::string* token = envelope && envelope->data ? envelope->data->asString() : nullptr;
        // An empty token would sign the user out without telling anyone: ignore it like any
        // answer that carries no token.
        if (!token || token->empty()) {
            return;
        }
        Common::LOG(LogLevel::info, "new token is " + shortenedToken(*token));
        manager().update(*token);
    });
}
