#pragma once
// The refresh the list caches share (cards, assets, rates): the whole list is asked for and
// replaces the cache only when the answer is good.
#include "app/account/UserManager.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"

#include <functional>
#include <vector>

// Sends `api` for a list of T. On code 200 with a list (an empty one too) `replace` gets it,
// unless the list is the user's own (`perUser`) and a sign-out or a sign-in came between the
// request and the answer: that answer belongs to an earlier user. The completion runs after
// every answer.
template <class T>
void refreshList(const API& api, bool perUser, std::function<void(const std::vector<T>&)> replace,
                 std::function<void()> completion)
{
    const std::uint64_t generation = UserManager::manager().signInGeneration();
    api.apiRequest<T>([perUser, generation, replace = std::move(replace), completion = std::move(completion)](
                          const APIModel<T>& model, std::int64_t code, const std::string&) {
        const bool current = !perUser || UserManager::manager().signInGeneration() == generation;
        if (Common::isSuccess(code) && model.asList() && current) {
            replace(*model.asList());
        }
        if (completion) {
            completion();
        }
    });
}
