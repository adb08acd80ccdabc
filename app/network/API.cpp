/*
 * Describes each server call as a value made of a name, an HTTP method, a path and a map of plain
 * parameters. The case functions only fill in these values and send nothing; the base address,
 * headers and enciphered parameters are worked out later, when the request layer reads them.
 * build() is where they come together: it takes the parameters once, wraps them in a task and
 * returns the finished endpoint. The name is more than a label, because answerCarriesToken() and
 * movesMoney() decide by comparing it.
 */
#include "app/network/API.hpp"

#include "app/account/kyc/model/KycDataModel.hpp"
#include "app/address/model/AddressDetailModel.hpp"
#include "app/card/model/CardCvvModel.hpp"
#include "app/extensions/CommonLog.hpp"
#include "app/network/APIManager.hpp"
#include "app/network/BaseUrl.hpp"
#include "app/network/LogRedaction.hpp"
#include "app/network/StringEncrypt.hpp"

#include <set>

namespace {

// The choice among these three also decides how the parameters travel: parameters() returns them
// plain for GET and enciphers them for the other two.
constexpr HTTPMethod kGet = HTTPMethod::get;
constexpr HTTPMethod kPost = HTTPMethod::post;
constexpr HTTPMethod kPut = HTTPMethod::put;

// A map whose texts are left out when empty (Dictionary.addIfNotEmpty for each pair).
Parameters ifNotEmpty(std::initializer_list<std::pair<const char*, std::string>> pairs)
{
    Parameters parameters;
    for (const auto& [key, value] : pairs) {
        addIfNotEmpty(parameters, key, value);
    }
    return parameters;
}

// Makes an owned string of the code type's text, to be stored as a parameter value.
std::string raw(SendCodeType type)
{
    return std::string(rawValue(type));
}

} // namespace

// Leaves the upload bytes absent, which build() takes to mean an ordinary request with parameters.
API::API(std::string name, HTTPMethod method, std::string path, Parameters plain)
    : name_(std::move(name)), method_(method), path_(std::move(path)), plain_(std::move(plain))
{
}

// ---- cases with arguments ----

API API::destruction(std::string verificationCode)
{
    // Listed directly and not through ifNotEmpty(), so an empty code is not filtered out here.
    return {"destruction", kPut, "/user/auth/destruction", {{"verificationCode", verificationCode}}};
}

API API::login(std::string email, std::string password)
{
    // An empty argument is left out and not sent as "": login("a", "") gives a map with the e-mail
    // alone.
    return {"login", kPut, "/user/auth/login", ifNotEmpty({{"email", email}, {"password", password}})};
}

API API::modifyPwd(std::string newPassword, std::string oldPassword)
{
    return {"modifyPwd", kPut, "/user/auth/password/modify",
            ifNotEmpty({{"newPassword", newPassword}, {"oldPassword", oldPassword}})};
}

API API::resetPwd(std::string email, std::string password, std::string verificationCode)
{
    return {"resetPwd", kPut, "/user/auth/password/reset",
            ifNotEmpty({{"email", email}, {"password", password}, {"verificationCode", verificationCode}})};
}

// The trailing underscore is there because register is a reserved word in C++. The stored name has
// none, and that is the spelling answerCarriesToken() compares with.
API API::register_(std::string email, std::string inviteCode, std::string password, std::string verificationCode)
{
    // Without an invite code the map has just the other three keys.
    return {"register", kPost, "/user/auth/register",
            ifNotEmpty({{"email", email},
                        {"inviteCode", inviteCode},
                        {"password", password},
                        {"verificationCode", verificationCode}})};
}

API API::kycPageInfo(std::string region)
{
    return {"kycPageInfo", kGet, "/user/info/identity/pageInfo", ifNotEmpty({{"region", region}})};
}

API API::userInfoProfile(std::string userIdOrEmail)
{
    return {"userInfoProfile", kGet, "/user/info/profile", ifNotEmpty({{"userIdOrEmail", userIdOrEmail}})};
}

API API::updateInfo(std::string locale, std::string nickname, std::string profilePhoto)
{
    // Lets a caller change one field alone: updateInfo("", "Ann", "") sends the nickname and does
    // not mention the other two.
    return {"updateInfo", kPut, "/user/info/update",
            ifNotEmpty({{"locale", locale}, {"nickname", nickname}, {"profilePhoto", profilePhoto}})};
}

API API::updateEmail(std::string email, std::string newCode, std::string oldCode)
{
    return {"updateEmail", kPut, "/user/info/update/email",
            ifNotEmpty({{"email", email}, {"newCode", newCode}, {"oldCode", oldCode}})};
}

API API::kycSubmit(const KycDataModel& model)
{
    // Several model fields go out under other keys: idNumber as documentNo, idTypeKey as
    // documentType and code as verificationCode. Renaming a model field must leave these keys as
    // they are.
    return {"kycSubmit",
            kPut,
            "/user/info/update/identity/audit",
            {{"birthday", model.birthday},
             {"documentNo", model.idNumber},
             {"documentType", model.idTypeKey},
             {"photos", model.photos},
             {"region", model.region},
             {"mobile", model.mobile()},
             {"firstName", model.firstname},
             {"lastName", model.lastname},
             {"verificationCode", model.code}}};
}

API API::cardActive(std::string cardId, std::string fromAmount, std::int64_t fromAssetId)
{
    // The amount stays the text the caller gave, so no floating-point rounding can creep in here,
    // while the asset id is an integer.
    return {"cardActive",
            kPost,
            "/card/active",
            {{"cardId", cardId}, {"fromAmount", fromAmount}, {"fromAssetId", fromAssetId}}};
}

API API::cardCancel(std::string cardId, std::string reason)
{
    return {"cardCancel", kPost, "/card/cancelCard", {{"cardId", cardId}, {"reason", reason}}};
}

API API::cardPIN(std::string cardId, std::string pin)
{
    return {"cardPIN", kPost, "/card/changePIN", {{"cardId", cardId}, {"pin", pin}}};
}

API API::cardPhone(std::string cardId, std::string countryCode, std::string mobile)
{
    return {"cardPhone",
            kPost,
            "/card/changePhone",
            {{"cardId", cardId}, {"countryCode", countryCode}, {"mobilePhone", mobile}}};
}

API API::cardSuspend(std::string cardId, bool suspended)
{
    // The flag is sent as given, so the one call serves both directions.
    return {"cardSuspend", kPost, "/card/updaSuspendStatus", {{"cardId", cardId}, {"suspended", suspended}}};
}

API API::cardLock(std::string cardId, bool locked)
{
    return {"cardLock", kPost, "/card/updateLockStatus", {{"cardId", cardId}, {"locked", locked}}};
}

API API::cardApply(std::int64_t categoryId, std::int64_t assetId, std::string issuingFee,
                   std::optional<std::string> cardSuffix, std::optional<std::string> embossedName,
                   const Parameters& other)
{
    // Works on a copy, so the caller's map of extra parameters is left unchanged.
    Parameters parameters = other;
    parameters.set("categoryId", categoryId);
    parameters.set("payAssetId", assetId);
    parameters.set("issuingFee", issuingFee);
    // An absent suffix and an empty one come to the same thing: neither adds the key. The embossed
    // name below follows the same rule.
    if (cardSuffix) {
        addIfNotEmpty(parameters, "cardSuffix", *cardSuffix);
    }
    if (embossedName) {
        addIfNotEmpty(parameters, "embossedName", *embossedName);
    }
    return {"cardApply", kPost, "/card/apply", std::move(parameters)};
}

API API::cardCvv(std::string cardId)
{
    return {"cardCvv", kGet, "/card/cvv", {{"cardId", cardId}}};
}

API API::cardCvvUpdate(std::string cardId, const CardCvvModel& cvv)
{
    // The model's cardCvv goes out under the shorter key cvv. As this is a POST, the card data
    // passes through the cipher in parameters().
    return {"cardCvvUpdate",
            kPost,
            "/card/cvv/update",
            {{"cardId", cardId},
             {"cardNumber", cvv.cardNumber},
             {"cvv", cvv.cardCvv},
             {"expireMonth", cvv.expireMonth},
             {"expireYear", cvv.expireYear}}};
}

API API::cardProgress(std::string cardId)
{
    // Being a POST, this has its card id enciphered, while cardDetail(), a GET, sends the id
    // plain.
    return {"cardProgress", kPost, "/card/cardProgress", {{"cardId", cardId}}};
}

API API::cardDelivery(std::string cardId)
{
    return {"cardDelivery", kPost, "/card/deliverySign", {{"cardId", cardId}}};
}

API API::cardBalance(std::string cardAssetId)
{
    // Expects the id of the card's asset, not the card id that the /card/ cases take. Both are
    // strings, so the compiler does not tell them apart.
    return {"cardBalance", kGet, "/cardAsset/balance", {{"cardAssetId", cardAssetId}}};
}

API API::cardBilling(std::string cardAssetId)
{
    return {"cardBilling", kGet, "/cardAsset/billing", {{"cardAssetId", cardAssetId}}};
}

API API::cardDeposit(std::string cardAssetId, std::string fromAmount, std::int64_t fromAssetId)
{
    return {"cardDeposit",
            kPost,
            "/cardAsset/deposit",
            {{"cardAssetId", cardAssetId}, {"fromAmount", fromAmount}, {"fromAssetId", fromAssetId}}};
}

API API::cardDetail(std::string cardId)
{
    return {"cardDetail", kGet, "/card/detail", {{"cardId", cardId}}};
}

API API::cardFundFlow(std::string cardAssetId, std::int64_t pageNo, std::int64_t pageSize)
{
    // The page number and size are passed on unchecked; the caller decides where counting starts.
    return {"cardFundFlow",
            kGet,
            "/cardAsset/fund/flow/all",
            {{"cardAssetId", cardAssetId}, {"pageNo", pageNo}, {"pageSize", pageSize}}};
}

API API::cardAllFundFlow(std::int64_t pageNo, std::int64_t pageSize)
{
    // Has no card asset id, unlike cardFundFlow(), because the list spans all cards.
    return {"cardAllFundFlow", kGet, "/cardAsset/fund/flow/allCards", {{"pageNo", pageNo}, {"pageSize", pageSize}}};
}

API API::cardFundFlowRecent(std::string cardAssetId)
{
    return {"cardFundFlowRecent", kGet, "/cardAsset/fund/flow/recent", {{"cardAssetId", cardAssetId}}};
}

API API::cardWithdraw(std::string cardAssetId, std::string fromAmount, std::int64_t toAssetId)
{
    // The reverse of cardDeposit(): the other asset is now the destination, so its key is
    // toAssetId, though the amount is still called fromAmount.
    return {"cardWithdraw",
            kPost,
            "/cardAsset/withdraw",
            {{"cardAssetId", cardAssetId}, {"fromAmount", fromAmount}, {"toAssetId", toAssetId}}};
}

API API::exchangeCovert(std::int64_t fromAssetId, std::string fromAmount, std::int64_t toAssetId)
{
    // The amount stands between the two asset ids here, whereas transfersAsset() takes it last.
    return {"exchangeCovert",
            kPost,
            "/exchange/convert",
            {{"fromAssetId", fromAssetId}, {"fromAmount", fromAmount}, {"toAssetId", toAssetId}}};
}

API API::exchangeRecords(std::int64_t fromAssetId, std::int64_t pageNo, std::int64_t pageSize)
{
    return {"exchangeRecords",
            kGet,
            "/exchange/records",
            {{"fromAssetId", fromAssetId}, {"pageNo", pageNo}, {"pageSize", pageSize}}};
}

API API::exchangeAllRecords(std::int64_t pageNo, std::int64_t pageSize)
{
    return {"exchangeAllRecords", kGet, "/exchange/records/all", {{"pageNo", pageNo}, {"pageSize", pageSize}}};
}

API API::currencyRate(std::string toCurrency, std::string fromCurrency)
{
    // The target currency comes first, the reverse of the exchange cases: currencyRate("EUR",
    // "USD") sends EUR as toCurrency and USD as fromCurrency.
    return {"currencyRate", kGet, "/currency/rate", {{"toCurrency", toCurrency}, {"fromCurrency", fromCurrency}}};
}

API API::assetBalances(std::string assetIds)
{
    // Takes one string for however many ids there are and passes it on as it is, so the caller
    // does the joining.
    return {"assetBalances", kGet, "/asset/balances", {{"assetIds", assetIds}}};
}

API API::assetFundFlow(std::int64_t assetId, std::int64_t pageNo, std::int64_t pageSize, std::string searchType,
                       std::string yearMonth)
{
    // The search type and month are not filtered here when empty, unlike the texts that go through
    // ifNotEmpty().
    return {"assetFundFlow",
            kGet,
            "/asset/fundflow",
            {{"assetId", assetId},
             {"pageNo", pageNo},
             {"pageSize", pageSize},
             {"searchType", searchType},
             {"yearMonth", yearMonth}}};
}

API API::assetIncomeAndSpend(std::int64_t assetId, std::string yearMonth)
{
    return {"assetIncomeAndSpend", kGet, "/asset/incomeAndSpend", {{"assetId", assetId}, {"yearMonth", yearMonth}}};
}

API API::setDefaultAsset(std::int64_t assetId)
{
    return {"setDefaultAsset", kPut, "/asset/setDefaultAsset", {{"assetId", assetId}}};
}

API API::transfersAsset(std::int64_t fromAssetId, std::int64_t toAssetId, std::string fromAmount)
{
    // The source id comes before the target id. Both have the same type, so swapped arguments
    // would still compile and reverse the transfer.
    return {"transfersAsset",
            kPost,
            "/transfers/asset",
            {{"fromAssetId", fromAssetId}, {"toAssetId", toAssetId}, {"fromAmount", fromAmount}}};
}

API API::transfersRecent(std::int64_t pageNo, std::int64_t pageSize)
{
    return {"transfersRecent", kGet, "/transfers/recentTransfers", {{"pageNo", pageNo}, {"pageSize", pageSize}}};
}

API API::transfers(std::int64_t fromAssetId, std::string account, std::string fromAmount)
{
    // The receiver is given as an account text, where transfersAsset() names a second asset id.
    return {"transfers",
            kPost,
            "/transfers/user",
            {{"fromAssetId", fromAssetId}, {"account", account}, {"fromAmount", fromAmount}}};
}

API API::vcodeSend(std::string dest, SendCodeType type)
{
    return {"vcodeSend", kPost, "/user/vcode/send", {{"dest", dest}, {"type", raw(type)}}};
}

API API::vcodeSendToCurrent(SendCodeType type)
{
    // Carries no destination, since the path itself stands for the current user; vcodeSend() is
    // the case that takes one.
    return {"vcodeSendToCurrent", kPost, "/user/vcode/sendToCurrentUser", {{"type", raw(type)}}};
}

API API::vcodeVerify(std::string dest, SendCodeType type, std::string verificationCode)
{
    return {"vcodeVerify",
            kPut,
            "/user/vcode/verify",
            {{"dest", dest}, {"type", raw(type)}, {"verificationCode", verificationCode}}};
}

API API::upload(Data jpegBytes, CommonImageUploadType type, ProgressBlock progressBlock)
{
    // Built in steps because the constructor does not take the upload fields. The plain parameters
    // stay empty; the upload type is put into the multipart form by build().
    API api{"upload", kPost, "/common/upload"};
    // Setting the bytes, even empty ones, is what switches build() to a multipart task.
    api.uploadBytes_ = std::move(jpegBytes);
    api.uploadType_ = type;
    api.progressBlock_ = std::move(progressBlock);
    return api;
}

API API::usdtWithdraw(std::string address, std::string network, std::string receiveAmount,
                      std::string withdrawAmount)
{
    // Both amounts are passed on as given, so the caller works out each of them.
    return {"usdtWithdraw",
            kPost,
            "/crypto/usdt/withdraw",
            {{"address", address},
             {"network", network},
             {"receiveAmount", receiveAmount},
             {"withdrawAmount", withdrawAmount}}};
}

API API::inviteRecord(std::string searchType, std::int64_t pageNo, std::int64_t pageSize)
{
    return {"inviteRecord",
            kGet,
            "/activity/invite/inviteRecord",
            {{"searchType", searchType}, {"pageNo", pageNo}, {"pageSize", pageSize}}};
}

API API::cardFreeDetail(std::string categoryId)
{
    // The category id is text here and in cardFreeJoin(), but an integer in cardApply().
    return {"cardFreeDetail", kGet, "/activity/cardFree/detail", {{"categoryId", categoryId}}};
}

API API::cardFreeJoin(std::string categoryId)
{
    return {"cardFreeJoin", kPost, "/activity/cardFree/join", {{"categoryId", categoryId}}};
}

API API::fcm(std::string token)
{
    return {"fcm", kPut, "/front/common/fcmToken", {{"token", token}}};
}

API API::addressAdd(const AddressDetailModel& model)
{
    return {"addressAdd", kPost, "/user/address/add", model.params()};
}

API API::addressDelete(std::int64_t addressId)
{
    return {"addressDelete", kPost, "/user/address/deleteAddress", {{"addressId", addressId}}};
}

API API::addressDetail(std::int64_t addressId)
{
    return {"addressDetail", kPost, "/user/address/detailInfo", {{"addressId", addressId}}};
}

API API::addressDefault(std::int64_t addressId)
{
    return {"addressDefault", kPost, "/user/address/set/default", {{"addressId", addressId}}};
}

API API::addressUpdate(const AddressDetailModel& model)
{
    // Uses the same params() as addressAdd(), so a key added to the model's map reaches both
    // calls.
    return {"addressUpdate", kPut, "/user/address/update", model.params()};
}

// ---- cases without arguments ----

API API::documentType() { return {"documentType", kGet, "/user/auth/documentType"}; }
API API::logout() { return {"logout", kPut, "/user/auth/logout"}; }
// Has no parameters, yet as a PUT its empty map still goes through the cipher in parameters().
API API::refreshToken() { return {"refreshToken", kPut, "/user/auth/token/refresh"}; }
API API::userInfo() { return {"userInfo", kGet, "/user/info"}; }
API API::kycRegionList() { return {"kycRegionList", kGet, "/user/info/identity/region/list"}; }
API API::kycStatus() { return {"kycStatus", kGet, "/user/info/identity/status"}; }
API API::agent() { return {"agent", kGet, "/user/info/agentDetail"}; }
API API::cardCreditList() { return {"cardCreditList", kGet, "/card/all/credit"}; }
API API::cardList() { return {"cardList", kGet, "/card/all/list"}; }
API API::currencyAllRates() { return {"currencyAllRates", kGet, "/currency/allRates"}; }
API API::assetList() { return {"assetList", kGet, "/asset/list"}; }
API API::regionCodeList() { return {"regionCodeList", kGet, "/common/region/code"}; }
API API::usdtDepositInfo() { return {"usdtDepositInfo", kGet, "/crypto/usdt/depositInfo"}; }
API API::usdtWithdrawInfo() { return {"usdtWithdrawInfo", kGet, "/crypto/usdt/withdrawInfo"}; }
API API::inviterData() { return {"inviterData", kGet, "/activity/invite/inviterData"}; }
API API::cardFreeOngoing() { return {"cardFreeOngoing", kGet, "/activity/cardFree/ongoing"}; }
API API::cardFreeRecords() { return {"cardFreeRecords", kGet, "/activity/cardFree/records"}; }
API API::start() { return {"start", kPut, "/front/common/start"}; }
API API::version() { return {"version", kGet, "/front/common/update"}; }
API API::service() { return {"service", kGet, "/front/common/support"}; }
API API::addressList() { return {"addressList", kGet, "/user/address/all/list"}; }

// ---- the request layer's view ----

bool API::answerCarriesToken() const
{
    // Compares with the exact names given in the case functions. A new case whose answer holds a
    // token has to be added here, or the flag that build() passes on stays false for it.
    return name_ == "login" || name_ == "register" || name_ == "refreshToken";
}

bool API::movesMoney() const
{
    // Built on the first call and shared by all later ones. The entries must match the case names
    // letter for letter: a renamed or new case missing here counts as moving no money, and the
    // reload of assets and cards is then not asked for.
    static const std::set<std::string> names{"cardActive",     "cardApply",      "cardCancel", "cardDeposit",
                                             "cardWithdraw",   "exchangeCovert", "transfersAsset", "transfers",
                                             "usdtWithdraw"};
    return names.count(name_) > 0;
}

std::string API::baseURL() const
{
    // Until a front domain is set the base is an empty string, not an error.
    return BaseUrl::manager().frontDomain.value_or("");
}

HTTPHeaders API::headers() const
{
    // Asks the manager on each call, so a value created earlier still goes out with the headers in
    // force when it is built.
    return APIManager::manager().headers();
}

Parameters API::parameters() const
{
    // The level is tested first, so the redacted copy is made only when it will be logged.
    if (Common::logs(LogLevel::info)) {
        Common::LOG(LogLevel::info, "[ PARA ] --------", redactedForLog(plain_));
    }
    // GET parameters leave as they are. The other methods used by the cases, PUT and POST, go on
    // to the cipher.
    if (method_ == HTTPMethod::get) {
        return plain_;
    }
    // toEncryptSort() prepares the map first, and its result is what gets enciphered. If the
    // cipher fails and the map comes back empty, build() makes an ordinary request with no
    // parameters.
    return encypt(toEncryptSort(plain_));
}

namespace {

// Flattens the typed values into text pairs, the form the request task takes, in the order in
// which the map is walked.
std::vector<std::pair<std::string, std::string>> textPairs(const Parameters& parameters)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [key, value] : parameters) {
        pairs.emplace_back(key, parameterText(value));
    }
    return pairs;
}

} // namespace

// Runs a whole build() and keeps only its task, so each call logs again and, for PUT and POST,
// takes a new stamp. Calling this and parameters() separately gives two different stamps; use
// build() when both are needed.
Task API::task() const
{
    return build().endpoint.task;
}

// For cardDetail("7") the plain map is cardId = 7; as a GET its sent map is the same, so the task
// holds that one pair and the endpoint has the path /card/detail. For a PUT or POST the plain and
// sent maps differ, and both are kept in the result.
API::Built API::build() const
{
    Built built;
    // Copied into the result, so whoever handles the answer can check it without the API value.
    built.answerCarriesToken = answerCarriesToken();
    built.plain = plain_;
    built.sent = parameters(); // read once: one log line, one stamp
    Task task;
    // The presence of bytes decides, not the name or the method. They stay in this value, so it
    // can be built again.
    if (uploadBytes_) {
        // The upload carries its image as one multipart part, not enciphered; its parameters
        // are read like every case's but not sent.
        task = TaskUploadMultipart{{MultipartPart{"file", "upload.png", "image/png", *uploadBytes_}},
                                   {{"uploadType", std::string(rawValue(uploadType_))}}};
    } else {
        // Takes the map already stored in the result, so the task carries the same stamp as the
        // sent parameters reported beside it.
        task = TaskRequestParameters{textPairs(built.sent)};
    }
    // The base address and headers are read here, at build time. The task is moved in because
    // nothing uses it afterwards.
    built.endpoint = Endpoint{baseURL(), path_, method_, std::move(task), headers()};
    return built;
}
