#pragma once
// The server's endpoints: one value per call, built by the static function of its case with
// the call's arguments. Each case function holds everything about its endpoint in one place:
// its method, its path and how its arguments become parameters. The request layer asks the
// value for its base address, path, method, task and headers; apiRequest() sends it.
//
//     API::cardDeposit("7", "10.5", 3).apiRequest<CardResponseModel>(bindWeak(this, &DepositScreen::deposited));
//
// where DepositScreen::deposited takes (const APIModel<CardResponseModel>&, std::int64_t code,
// const std::string& msg).
#include "app/network/APIModel.hpp"
#include "app/network/Parameters.hpp"
#include "app/network/RequestEnums.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/net/Target.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct AddressDetailModel;
struct CardCvvModel;
struct KycDataModel;

class API : public TargetType {
public:
    using ProgressBlock = std::function<void(double)>; // travels with the upload; nothing calls it

    // Cases with arguments, in the table's order.
    static API destruction(std::string verificationCode);
    static API login(std::string email, std::string password);
    static API modifyPwd(std::string newPassword, std::string oldPassword);
    static API resetPwd(std::string email, std::string password, std::string verificationCode);
    static API register_(std::string email, std::string inviteCode, std::string password, std::string verificationCode);
    static API kycPageInfo(std::string region);
    static API userInfoProfile(std::string userIdOrEmail);
    static API updateInfo(std::string locale, std::string nickname, std::string profilePhoto);
    static API updateEmail(std::string email, std::string newCode, std::string oldCode);
    static API kycSubmit(const KycDataModel& model);
    static API cardActive(std::string cardId, std::string fromAmount, std::int64_t fromAssetId);
    static API cardCancel(std::string cardId, std::string reason);
    static API cardPIN(std::string cardId, std::string pin);
    static API cardPhone(std::string cardId, std::string countryCode, std::string mobile);
    static API cardSuspend(std::string cardId, bool suspended);
    static API cardLock(std::string cardId, bool locked);
    static API cardApply(std::int64_t categoryId, std::int64_t assetId, std::string issuingFee,
                         std::optional<std::string> cardSuffix, std::optional<std::string> embossedName,
                         const Parameters& other);
    static API cardCvv(std::string cardId);
    static API cardCvvUpdate(std::string cardId, const CardCvvModel& cvv);
    static API cardProgress(std::string cardId);
    static API cardDelivery(std::string cardId);
    static API cardBalance(std::string cardAssetId);
    static API cardBilling(std::string cardAssetId);
    static API cardDeposit(std::string cardAssetId, std::string fromAmount, std::int64_t fromAssetId);
    static API cardDetail(std::string cardId);
    static API cardFundFlow(std::string cardAssetId, std::int64_t pageNo, std::int64_t pageSize);
    static API cardAllFundFlow(std::int64_t pageNo, std::int64_t pageSize);
    static API cardFundFlowRecent(std::string cardAssetId);
    static API cardWithdraw(std::string cardAssetId, std::string fromAmount, std::int64_t toAssetId);
    static API exchangeCovert(std::int64_t fromAssetId, std::string fromAmount, std::int64_t toAssetId);
    static API exchangeRecords(std::int64_t fromAssetId, std::int64_t pageNo, std::int64_t pageSize);
    static API exchangeAllRecords(std::int64_t pageNo, std::int64_t pageSize);
    static API currencyRate(std::string toCurrency, std::string fromCurrency);
    static API assetBalances(std::string assetIds);
    static API assetFundFlow(std::int64_t assetId, std::int64_t pageNo, std::int64_t pageSize, std::string searchType,
                             std::string yearMonth);
    static API assetIncomeAndSpend(std::int64_t assetId, std::string yearMonth);
    static API setDefaultAsset(std::int64_t assetId);
    static API transfersAsset(std::int64_t fromAssetId, std::int64_t toAssetId, std::string fromAmount);
    static API transfersRecent(std::int64_t pageNo, std::int64_t pageSize);
    static API transfers(std::int64_t fromAssetId, std::string account, std::string fromAmount);
    static API vcodeSend(std::string dest, SendCodeType type);
    static API vcodeSendToCurrent(SendCodeType type);
    static API vcodeVerify(std::string dest, SendCodeType type, std::string verificationCode);
    // The image goes as JPEG bytes (the image step adds encoding from an image at a quality).
    static API upload(Data jpegBytes, CommonImageUploadType type, ProgressBlock progressBlock = nullptr);
    static API usdtWithdraw(std::string address, std::string network, std::string receiveAmount,
                            std::string withdrawAmount);
    static API inviteRecord(std::string searchType, std::int64_t pageNo, std::int64_t pageSize);
    static API cardFreeDetail(std::string categoryId);
    static API cardFreeJoin(std::string categoryId);
    static API fcm(std::string token);
    static API addressAdd(const AddressDetailModel& model);
    static API addressDelete(std::int64_t addressId);
    static API addressDetail(std::int64_t addressId);
    static API addressDefault(std::int64_t addressId);
    static API addressUpdate(const AddressDetailModel& model);

    // Cases without arguments.
    static API documentType();
    static API logout();
    static API refreshToken();
    static API userInfo();
    static API kycRegionList();
    static API kycStatus();
    static API agent();
    static API cardCreditList();
    static API cardList();
    static API currencyAllRates();
    static API assetList();
    static API regionCodeList();
    static API usdtDepositInfo();
    static API usdtWithdrawInfo();
    static API inviterData();
    static API cardFreeOngoing();
    static API cardFreeRecords();
    static API start();
    static API version();
    static API service();
    static API addressList();

    // The case's name, as in the table ("cardDeposit").
    const std::string& name() const { return name_; }
    // Whether the answer's `data` is a sign-in token (sign-in, registration, renewal), which
    // the log must not show.
    bool answerCarriesToken() const;
    // Whether a successful answer means money moved between the user's balances or left them
    // (card top-up and withdraw, activation, the card fee, a cancellation, which gives the card's
    // balance back to the wallet, transfers, the exchange, the USDT withdraw): the request layer
    // then reloads the assets and the cards (AccountChanges.hpp).
    bool movesMoney() const;
    // The parameters as the case's arguments give them, before any enciphering.
    const Parameters& plainParameters() const { return plain_; }

    // The request layer's view of the case; each member is computed when read.
    std::string baseURL() const override;
    std::string path() const override { return path_; }
    HTTPMethod method() const override { return method_; }
    Task task() const override;
    HTTPHeaders headers() const override;

    // The parameters as sent: logs the plain map ("[ PARA ] --------"), then for PUT and POST
    // enciphers it into {"data", "stamp"} (empty when the cipher fails). Every read logs and,
    // for PUT and POST, takes a new stamp.
    Parameters parameters() const;

    // The request as it goes out, built once: the endpoint, and the plain and sent parameters.
    struct Built {
        Endpoint endpoint;
        Parameters plain;
        Parameters sent;
        bool answerCarriesToken = false;
    };
    Built build() const;

    // Sends the case and hands (model, code, msg) to the completion on the main queue, once.
    // T is the record to map `data` into; NoModel or CommonResponse asks for the envelope.
    template <class T>
    std::shared_ptr<Cancellable> apiRequest(APICompletion<T> completion, bool enableLog = true) const
    {
        return send(enableLog, [completion = std::move(completion)](const APIOutcome& outcome) {
            if (completion) {
                completion(APIModel<T>::from(outcome), outcome.code, outcome.msg);
            }
        });
    }

private:
    API(std::string name, HTTPMethod method, std::string path, Parameters plain = {});

    std::shared_ptr<Cancellable> send(bool enableLog, std::function<void(const APIOutcome&)> done) const;

    std::string name_;
    HTTPMethod method_;
    std::string path_;
    Parameters plain_;
    std::optional<Data> uploadBytes_;
    CommonImageUploadType uploadType_ = CommonImageUploadType::profile;
    ProgressBlock progressBlock_;
};
