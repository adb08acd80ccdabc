/*
 * Keeps a request's password questions in two lists, matched by their exact texts. The first
 * asking adds an entry without an answer, doPending fills it in, and the same question in a later
 * round gets the result. Entries stay as long as the record, so no answer is worked out twice.
 */
#include "devserver/service/PasswordWork.hpp"

#include "devserver/store/PasswordDigest.hpp"

#include <algorithm>

namespace devserver {

std::optional<bool> PasswordWork::matches(const std::string& stored, const std::string& tried)
{
    const auto found = std::find_if(checks_.begin(), checks_.end(),
                                    [&](const Check& check) { return check.stored == stored && check.tried == tried; });
    if (found != checks_.end()) {
        return found->matches;
    }
    checks_.push_back({stored, tried, std::nullopt});
    return std::nullopt;
}

std::optional<std::string> PasswordWork::digestOf(const std::string& password)
{
    const auto found = std::find_if(digests_.begin(), digests_.end(),
                                    [&](const Digest& digest) { return digest.password == password; });
    if (found != digests_.end()) {
        return found->digest;
    }
    digests_.push_back({password, std::nullopt});
    return std::nullopt;
}

bool PasswordWork::pending() const
{
    // `!check.matches` asks whether there is an answer, not whether the password was right: an
    // optional that holds false is a finished check of a wrong password.
    return std::any_of(checks_.begin(), checks_.end(), [](const Check& check) { return !check.matches; }) ||
           std::any_of(digests_.begin(), digests_.end(), [](const Digest& digest) { return !digest.digest; });
}

void PasswordWork::doPending()
{
    for (auto& check : checks_) {
        if (!check.matches) {
            check.matches = passwordMatches(check.stored, check.tried);
        }
    }
    for (auto& digest : digests_) {
        if (!digest.digest) {
            digest.digest = passwordDigest(digest.password);
        }
    }
}

} // namespace devserver
