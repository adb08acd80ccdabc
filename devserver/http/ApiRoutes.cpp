/*
 * Keeps the table of API calls the peer knows and finds the row for a request. makeTable writes
 * the rows, apiRoutes builds them once and shares them, and findApiRoute scans that shared table
 * for a method and path. Callers therefore get references and pointers into one constant table,
 * not rows of their own. A new call needs just a row in makeTable, since both public functions
 * read from there.
 */
#include "devserver/http/ApiRoutes.hpp"

namespace devserver {

namespace {

using Body = ApiRoute::Body;

// The body of the address add and update calls: the address record's fields, plus the record's
// id as "addressId" once it has one.
const std::vector<std::string_view> kAddressKeys = {"city",     "country", "default",  "detailedAddress",
                                                    "firstName", "lastName", "mobile",   "postCode",
                                                    "email",    "province", "street"};

// Each row gives the method, the path, where the arguments travel, then two lists of argument
// names, and in one case a final flag. The body kind follows the method throughout: GET rows use
// query, and POST and PUT rows use form, except /common/upload, which is multipart. The order of
// the two lists matters, because both hold plain names and the compiler would not notice a swap.
// /user/auth/login leaves the first empty and puts email and password in the second, while
// /card/detail has cardId in the first.
std::vector<ApiRoute> makeTable()
{
    // /card/apply is the one row that sets the last value; the others leave it at its default. The
    // address add and update rows both use kAddressKeys, so a field added there reaches both
    // calls, and addressId stays apart in their second list.
    return {
        // Calls with arguments.
        {"PUT", "/user/auth/destruction", Body::form, {"verificationCode"}, {}},
        {"PUT", "/user/auth/login", Body::form, {}, {"email", "password"}},
        {"PUT", "/user/auth/password/modify", Body::form, {}, {"newPassword", "oldPassword"}},
        {"PUT", "/user/auth/password/reset", Body::form, {}, {"email", "password", "verificationCode"}},
        {"POST", "/user/auth/register", Body::form, {}, {"email", "inviteCode", "password", "verificationCode"}},
        {"GET", "/user/info/identity/pageInfo", Body::query, {}, {"region"}},
        {"GET", "/user/info/profile", Body::query, {}, {"userIdOrEmail"}},
        {"PUT", "/user/info/update", Body::form, {}, {"locale", "nickname", "profilePhoto"}},
        {"PUT", "/user/info/update/email", Body::form, {}, {"email", "newCode", "oldCode"}},
        {"PUT", "/user/info/update/identity/audit", Body::form,
         {"birthday", "documentNo", "documentType", "photos", "region", "mobile", "firstName", "lastName",
          "verificationCode"},
         {}},
        {"POST", "/card/active", Body::form, {"cardId", "fromAmount", "fromAssetId"}, {}},
        {"POST", "/card/cancelCard", Body::form, {"cardId", "reason"}, {}},
        {"POST", "/card/changePIN", Body::form, {"cardId", "pin"}, {}},
        {"POST", "/card/changePhone", Body::form, {"cardId", "countryCode", "mobilePhone"}, {}},
        {"POST", "/card/updaSuspendStatus", Body::form, {"cardId", "suspended"}, {}},
        {"POST", "/card/updateLockStatus", Body::form, {"cardId", "locked"}, {}},
        {"POST", "/card/apply", Body::form, {"categoryId", "payAssetId", "issuingFee"}, {"cardSuffix", "embossedName"},
         true},
        {"GET", "/card/cvv", Body::query, {"cardId"}, {}},
        {"POST", "/card/cvv/update", Body::form, {"cardId", "cardNumber", "cvv", "expireMonth", "expireYear"}, {}},
        {"POST", "/card/cardProgress", Body::form, {"cardId"}, {}},
        {"POST", "/card/deliverySign", Body::form, {"cardId"}, {}},
        {"GET", "/cardAsset/balance", Body::query, {"cardAssetId"}, {}},
        {"GET", "/cardAsset/billing", Body::query, {"cardAssetId"}, {}},
        {"POST", "/cardAsset/deposit", Body::form, {"cardAssetId", "fromAmount", "fromAssetId"}, {}},
        {"GET", "/card/detail", Body::query, {"cardId"}, {}},
        {"GET", "/cardAsset/fund/flow/all", Body::query, {"cardAssetId", "pageNo", "pageSize"}, {}},
        {"GET", "/cardAsset/fund/flow/allCards", Body::query, {"pageNo", "pageSize"}, {}},
        {"GET", "/cardAsset/fund/flow/recent", Body::query, {"cardAssetId"}, {}},
        {"POST", "/cardAsset/withdraw", Body::form, {"cardAssetId", "fromAmount", "toAssetId"}, {}},
        {"POST", "/exchange/convert", Body::form, {"fromAssetId", "fromAmount", "toAssetId"}, {}},
        {"GET", "/exchange/records", Body::query, {"fromAssetId", "pageNo", "pageSize"}, {}},
        {"GET", "/exchange/records/all", Body::query, {"pageNo", "pageSize"}, {}},
        {"GET", "/currency/rate", Body::query, {"toCurrency", "fromCurrency"}, {}},
        {"GET", "/asset/balances", Body::query, {"assetIds"}, {}},
        {"GET", "/asset/fundflow", Body::query, {"assetId", "pageNo", "pageSize", "searchType", "yearMonth"}, {}},
        {"GET", "/asset/incomeAndSpend", Body::query, {"assetId", "yearMonth"}, {}},
        {"PUT", "/asset/setDefaultAsset", Body::form, {"assetId"}, {}},
        {"POST", "/transfers/asset", Body::form, {"fromAssetId", "toAssetId", "fromAmount"}, {}},
        {"GET", "/transfers/recentTransfers", Body::query, {"pageNo", "pageSize"}, {}},
        {"POST", "/transfers/user", Body::form, {"fromAssetId", "account", "fromAmount"}, {}},
        {"POST", "/user/vcode/send", Body::form, {"dest", "type"}, {}},
        {"POST", "/user/vcode/sendToCurrentUser", Body::form, {"type"}, {}},
        {"PUT", "/user/vcode/verify", Body::form, {"dest", "type", "verificationCode"}, {}},
        {"POST", "/common/upload", Body::multipart, {"uploadType"}, {}},
        {"POST", "/crypto/usdt/withdraw", Body::form, {"address", "network", "receiveAmount", "withdrawAmount"}, {}},
        {"GET", "/activity/invite/inviteRecord", Body::query, {"searchType", "pageNo", "pageSize"}, {}},
        {"GET", "/activity/cardFree/detail", Body::query, {"categoryId"}, {}},
        {"POST", "/activity/cardFree/join", Body::form, {"categoryId"}, {}},
        {"PUT", "/front/common/fcmToken", Body::form, {"token"}, {}},
        {"POST", "/user/address/add", Body::form, kAddressKeys, {"addressId"}},
        {"POST", "/user/address/deleteAddress", Body::form, {"addressId"}, {}},
        {"POST", "/user/address/detailInfo", Body::form, {"addressId"}, {}},
        {"POST", "/user/address/set/default", Body::form, {"addressId"}, {}},
        {"PUT", "/user/address/update", Body::form, kAddressKeys, {"addressId"}},
        // Calls without arguments.
        {"GET", "/user/auth/documentType", Body::query, {}, {}},
        {"PUT", "/user/auth/logout", Body::form, {}, {}},
        {"PUT", "/user/auth/token/refresh", Body::form, {}, {}},
        {"GET", "/user/info", Body::query, {}, {}},
        {"GET", "/user/info/identity/region/list", Body::query, {}, {}},
        {"GET", "/user/info/identity/status", Body::query, {}, {}},
        {"GET", "/user/info/agentDetail", Body::query, {}, {}},
        {"GET", "/card/all/credit", Body::query, {}, {}},
        {"GET", "/card/all/list", Body::query, {}, {}},
        {"GET", "/currency/allRates", Body::query, {}, {}},
        {"GET", "/asset/list", Body::query, {}, {}},
        {"GET", "/common/region/code", Body::query, {}, {}},
        {"GET", "/crypto/usdt/depositInfo", Body::query, {}, {}},
        {"GET", "/crypto/usdt/withdrawInfo", Body::query, {}, {}},
        {"GET", "/activity/invite/inviterData", Body::query, {}, {}},
        {"GET", "/activity/cardFree/ongoing", Body::query, {}, {}},
        {"GET", "/activity/cardFree/records", Body::query, {}, {}},
        {"PUT", "/front/common/start", Body::form, {}, {}},
        {"GET", "/front/common/update", Body::query, {}, {}},
        {"GET", "/front/common/support", Body::query, {}, {}},
        {"GET", "/user/address/all/list", Body::query, {}, {}},
    };
}

} // namespace

// Returns the same table on every call, by reference, so a caller may keep a pointer to a row for
// as long as the program runs normally.
const std::vector<ApiRoute>& apiRoutes()
{
    // Built on the first call and kept afterwards; the language makes that first build happen once
    // even when several threads arrive together. Being const, the vector never grows or moves its
    // rows, which is what keeps the pointers from findApiRoute valid.
    static const std::vector<ApiRoute> table = makeTable();
    return table;
}

// Both parts must match exactly, including case, so the caller passes the path alone, without a
// query string. GET with /card/cvv finds its row, but POST with /card/cvv, or GET with
// /card/cvv?cardId=7 or /card/cvv/, gives nullptr.
const ApiRoute* findApiRoute(std::string_view method, std::string_view path)
{
    // The loop variable has to be a reference: with a copy, the address returned below would point
    // to an object that ends with the loop step.
    for (const ApiRoute& route : apiRoutes()) {
        // The first match wins, so a second row with the same method and path would never be
        // reached. Otherwise the order of the rows does not affect the result, as no path is
        // treated as a prefix or pattern.
        if (route.method == method && route.path == path) {
            return &route;
        }
    }
    // An unknown call is an ordinary result here, so callers have to test the pointer before they
    // use it.
    return nullptr;
}

} // namespace devserver
