#pragma once
// The sandbox's address book: each account's delivery addresses, one row each in table
// addresses (the address form's fields as columns, the id the row's number, which no other
// address ever gets again), oldest first, with exactly one default address whenever the account
// has any.
//
// POST "/user/address/detailInfo" ("addressId"): one of the signed-in account's addresses as the
// form reads it: its fields with "id", "default", "userId", the server's own texts ("status",
// "tag", "title", empty) and "country" as a region object ("code", "phoneCode", "desc" of the
// region list). Another account's or an unknown id is refused (401). Writes nothing.
// POST "/user/address/add" (the eleven keys of the form): a new address with the next id. A
// "country" that is no region code is refused. With "default" "true", or as the account's first
// address, it becomes the one default. An account keeps at most kAddressesPerAccount addresses
// (the list has no pages: the app shows it whole): one more is refused with kParamError "You can
// keep at most 20 addresses: delete one to add another" and nothing is written. Marked `once`:
// the same body again within the repeat window adds nothing and gets the first answer.
// PUT "/user/address/update" (the eleven keys and "addressId"): writes the fields of one of the
// account's addresses; another account's or an unknown id, or a country that is no region code,
// is refused and changes nothing. "default" "true" makes it the one default; "false" on the
// default address hands the default to the oldest other address (it keeps it when alone).
// GET "/user/address/all/list": the account's addresses, oldest first, as the list shows them
// ("addressId", "default", "detailedAddress", "mobile", "name" of first and last name,
// "postCode"). Writes nothing.
// POST "/user/address/set/default" ("addressId"): that address becomes the one default.
// POST "/user/address/deleteAddress" ("addressId"): deletes it; when it was the default and
// others remain, the oldest of them becomes the default. Both refuse another account's or an
// unknown id (401) and change nothing, so a repeated delete deletes nothing more.
#include "devserver/service/BehaviourTable.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

struct SandboxState;

// As many as a page of the app's lists holds.
inline constexpr int kAddressesPerAccount = 20;

class SandboxAddresses {
public:
    SandboxAddresses(SandboxState& state, BehaviourTable& table);

    // The account's addresses become those of the JSON array, in its order ("id" optional, the
    // other keys those of the add body, "country" a region code, "default" a Boolean); the first
    // default among them, else the first, is the default. False, and nothing changed, when the
    // text is not such an array.
    bool setAddresses(const std::string& email, const std::string& addressesJson);
    // The account's addresses as stored, oldest first (a JSON array of records with "id").
    std::string addresses(const std::string& email);

private:
    Answer detailInfo(const ReceivedRequest& request, const std::string& email);
    Answer add(const ReceivedRequest& request, const std::string& email);
    Answer update(const ReceivedRequest& request, const std::string& email);
    Answer list(const std::string& email);
    Answer setDefault(const ReceivedRequest& request, const std::string& email);
    Answer remove(const ReceivedRequest& request, const std::string& email);

    // The request's "addressId" when it names one of the account's addresses.
    std::optional<std::int64_t> ownedAddress(const ReceivedRequest& request, std::int64_t account);
    // `preferred` becomes the one default; without it, an account left without a default (or
    // with several) gets the oldest of its defaults, else its oldest address other than `avoid`,
    // else `avoid`.
    void settleDefault(std::int64_t account, std::optional<std::int64_t> preferred,
                       std::optional<std::int64_t> avoid = std::nullopt);
    std::string timeText() const;

    SandboxState& state_;
};

} // namespace devserver
